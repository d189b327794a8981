# Finds the JDK's jni.h (and its platform jni_md.h) without asking for libjvm: the program loads
# the JVM at run time, so only the headers are needed to build. Sets POMUTA_JNI_INCLUDE_DIRS.
# The JDK is the one of JAVA_HOME, else of the `javac` on PATH, else Debian's default-java.
set(_jdk_hints)
if(DEFINED ENV{JAVA_HOME} AND NOT "$ENV{JAVA_HOME}" STREQUAL "")
  list(APPEND _jdk_hints "$ENV{JAVA_HOME}")
endif()
find_program(_pomuta_javac javac)
if(_pomuta_javac)
  file(REAL_PATH "${_pomuta_javac}" _javac_real)
  get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
  get_filename_component(_jdk_home "${_jdk_bin}" DIRECTORY)
  list(APPEND _jdk_hints "${_jdk_home}")
endif()
list(APPEND _jdk_hints /usr/lib/jvm/default-java)
# NO_CMAKE_FIND_ROOT_PATH: a cross build (the browser page) still takes the headers from the
# build machine's JDK.
find_path(POMUTA_JNI_INCLUDE jni.h HINTS ${_jdk_hints} PATH_SUFFIXES include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT POMUTA_JNI_INCLUDE)
  message(FATAL_ERROR "jni.h not found: install a JDK (tools/bootstrap installs openjdk-17-jdk-headless) or set JAVA_HOME")
endif()
set(POMUTA_JNI_INCLUDE_DIRS "${POMUTA_JNI_INCLUDE}" "${POMUTA_JNI_INCLUDE}/linux")
