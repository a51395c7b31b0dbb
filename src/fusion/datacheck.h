#pragma once

#include "petdata/petdata.h"

#include <string>
#include <vector>

namespace fusion {

struct DataProblem
{
    enum class Severity { Error, Warning };
    std::string section;
    std::string key;
    int line = 0; // 0 when the problem has no line (a missing section)
    Severity severity = Severity::Error;
    std::string message;
    // What problems of this kind have in common, for a one-line summary of many
    // ("宠物缺少图片文件"); set for warnings.
    std::string kind;
};

// Everything wrong with a data file, in file order. pictureFolder (UTF-8) is where
// the pets' GIF files should be; empty skips the picture check.
std::vector<DataProblem> CheckPetData(
    const petdata::PetData &data, const std::string &pictureFolder);

} // namespace fusion
