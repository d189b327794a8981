// pomuta-balance: the balance simulator's command line (see BalanceCli.h).
#include <iostream>
#include <string>
#include <vector>

#include "BalanceCli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return balance::balanceMain(args, std::cout, std::cerr);
}
