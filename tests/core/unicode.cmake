# The core carries its Unicode tables so that it builds without ICU; where ICU is
# installed, this test holds the tables to it.
# The WebAssembly build has no ICU to hold them to.
if(NOT EMSCRIPTEN)
    find_package(ICU COMPONENTS uc i18n)
endif()
if(ICU_FOUND)
    karvelin_add_gtest(unicodetables_test
        SOURCES unicodetables_test.cpp
        LIBRARIES store words ICU::uc ICU::i18n)
endif()
