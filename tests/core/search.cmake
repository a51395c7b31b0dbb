karvelin_add_gtest(petsearch_test
    SOURCES petsearch_test.cpp petnames_test.cpp
    LIBRARIES store words)
