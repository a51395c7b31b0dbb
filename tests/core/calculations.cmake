karvelin_add_gtest(calculations_test
    SOURCES
        datachecktest.cpp
        eggtest.cpp
        hatchtest.cpp
        querytest.cpp
    LIBRARIES fusion)
