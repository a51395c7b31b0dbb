karvelin_add_gtest(petdata_test
    SOURCES
        conversion_test.cpp
        inidocument_test.cpp
        petdata_test.cpp
        petdatafile_test.cpp
    LIBRARIES petdata karvelin_test_support)
