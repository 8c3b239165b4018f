#pragma once
// A structural check of SPED EFD files (EFD ICMS/IPI and EFD-Contribuições) written from the
// Guias Práticos, against register tables packaged with the tests (tests/taxfiles/layouts,
// copied beside the test programs as layouts_sped/): one table per file kind holding, for the
// layout versions it names (COD_VER of 0000), each register's fields (type, size, decimals),
// level, parent, occurrence and whether it must be present.
//
// What is checked: every line "|REG|...|" ended by CR LF; the bytes in ISO 8859-1 (no C1
// control bytes 0x80-0x9F, no control character inside a line); the register known for the
// declared version and its field count; numeric fields of digits with a decimal comma, no
// thousands mark, no sign, at most their decimals; sizes; real DDMMAAAA dates; blocks in the published order, each
// once, from X001 to X990; the hierarchy (a child after its parent) and the occurrences; X001's
// indicator against the block's content; X990 against the block's lines; every register with
// exactly one 9900 holding its number of lines; 9990 and 9999.
//
// Registers of blocks other than 0 and 9 are not in the tables yet: their X001 and X990 are
// checked, the lines between them only for their form.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vk::test::sped {

enum class TipoEfd { IcmsIpi, Contribuicoes };

// The problems found, each "linha N: ..." (N from 1) or about the whole file; empty when the
// file passes.
QStringList verificaEfd(const QByteArray& arquivo, TipoEfd tipo);

// The layout versions the packaged table of that kind covers.
QStringList versoesConhecidas(TipoEfd tipo);

} // namespace vk::test::sped
