#pragma once
// Every action kind in one include, for the screens.

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animation.h"
