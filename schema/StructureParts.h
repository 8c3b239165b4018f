#pragma once
// Internal: the structure files of each subsystem, gathered by structure().
#include "Structure.h"

namespace vk::schema {

void addDataTables(Structure& s);          // settings, workstation rows, management tables
void addMainRegisterTables(Structure& s);  // the tables the main data module opens by keyword

} // namespace vk::schema
