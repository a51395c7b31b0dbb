karvelin_add_gtest(roster_test
    SOURCES roster_test.cpp rostermodel_test.cpp recipe_test.cpp sharecode_test.cpp
    LIBRARIES store words)
karvelin_add_gtest(rosterfile_test
    SOURCES rosterfile_test.cpp
    LIBRARIES store)
