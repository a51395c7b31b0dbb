karvelin_add_gtest(rule_test
    SOURCES
        rule_test.cpp
        odds_test.cpp
        fusionfailure_test.cpp
    LIBRARIES store words)
