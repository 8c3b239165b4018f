#pragma once
// The audit log lives in the business library, a later folder; it hooks in here at start-up
// so the data modules can hand it their statements and failed commits.
#include <QString>
#include <functional>

using GravaLogGeralFn = std::function<void(const QString& operacao, const QString& log, const QString& memo, bool forca)>;

// Set by the program block (and by tests); empty means no audit log.
extern GravaLogGeralFn GravaLog_Geral_DB;
