# Fails unless FILE is a PNG picture of the 640 x 1136 design screen; NAME says which in the message.
function(pomuta_check_screen_png file name)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "no screenshot ${name}")
  endif()
  file(READ "${file}" head LIMIT 24 HEX)
  # The signature, then the IHDR chunk: width 640 (0x280), height 1136 (0x470).
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000028000000470$")
    message(FATAL_ERROR "${name} is not a 640 x 1136 PNG (${head})")
  endif()
endfunction()
