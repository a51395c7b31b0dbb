karvelin_add_gtest(observation_test
    SOURCES observation_test.cpp journal_test.cpp
    LIBRARIES words formats)
karvelin_add_gtest(journalfile_test
    SOURCES journalfile_test.cpp
    LIBRARIES store)
