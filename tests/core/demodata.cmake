karvelin_add_gtest(demodata_test
    SOURCES demodata_test.cpp
    LIBRARIES petdata store words)
