# The core decodes GB18030 and UTF-16LE with tables of its own; where the C library's
# iconv is complete (glibc), this test holds the decoders to it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    karvelin_add_gtest(textdecoding_test
        SOURCES textdecoding_test.cpp
        LIBRARIES petdata)
endif()
