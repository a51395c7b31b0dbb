karvelin_add_gtest(hostiledata_test
    SOURCES hostiledata_test.cpp
    LIBRARIES store words karvelin_test_support)
