karvelin_add_gtest(hostiledata_test
    SOURCES hostiledata_test.cpp
    LIBRARIES fusion karvelin_test_support)
