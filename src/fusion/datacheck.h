#pragma once

#include "petdata/petdata.h"

#include <functional>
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

// Whether the picture folder holds a file of this name ("101489.gif"). The rules read no
// files: the caller says where the pictures are (petdata::fileInFolder).
using PictureProbe = std::function<bool(const std::string &fileName)>;

// Everything wrong with a data file, in file order. hasPicture answers for the pets'
// GIF files; an empty one skips the picture check.
std::vector<DataProblem> CheckPetData(const petdata::PetData &data, const PictureProbe &hasPicture);

} // namespace fusion
