#pragma once
// The damaged database files a repair by copy sets aside (`<file>.danificado-<date-time>`, see
// repairByCopy in TwoPhase.h) are kept for support, each the database's size: only the newest
// kDamagedKept of each database stay, older ones are removed after each repair.
#include <QString>

namespace vk::db {

constexpr int kDamagedKept = 3;
void pruneDamaged(const QString& file);

} // namespace vk::db
