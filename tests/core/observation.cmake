karvelin_add_gtest(observation_test
    SOURCES observation_test.cpp journal_test.cpp
    LIBRARIES words formats)
