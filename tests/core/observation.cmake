karvelin_add_gtest(observation_test
    SOURCES observation_test.cpp
    LIBRARIES words)
