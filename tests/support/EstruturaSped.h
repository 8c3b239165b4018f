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
#include <QDate>
#include <QString>
#include <QStringList>

namespace vk::test::sped {

enum class TipoEfd { IcmsIpi, Contribuicoes };

// The problems found, each "linha N: ..." (N from 1) or about the whole file; empty when the
// file passes.
QStringList verificaEfd(const QByteArray& arquivo, TipoEfd tipo);

// The layout versions the packaged table of that kind covers.
QStringList versoesConhecidas(TipoEfd tipo);

// EFD ICMS/IPI's assessment against its documents: E110's debits and credits are the ICMS of
// the regular documents' C190/C490/C590/D190/D590 by the CFOP's direction, and each state's E210
// retains the ST of the shop's exits to it (the participant's state by its town's code). The
// problems found (empty when they agree; a file without documents has nothing to compare).
QStringList confereApuracao(const QByteArray& arquivo);

// COD_VER of the period starting on `inicio` by the Guias' table of versions by period
// (tests/taxfiles/layouts/versoes_leiaute.tsv); empty where the table does not reach.
QString versaoDoPeriodo(TipoEfd tipo, const QDate& inicio);
// The file's COD_VER against its period's (DT_INI of 0000): the problem, or empty.
QString erroDeVersao(const QByteArray& arquivo, TipoEfd tipo);

} // namespace vk::test::sped
