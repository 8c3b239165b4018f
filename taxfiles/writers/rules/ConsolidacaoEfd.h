#pragma once
// The consolidations: several EFD files written earlier (one per establishment or database)
// merged into one, EFD-Contribuições or EFD ICMS/IPI. The source files are read line by line;
// what must come out later in the file is kept in EFDCONSOLIDA and written back in the order it
// was stored. A listed file that does not exist stops the run before anything is written; any
// failure or a stop drops the file being written (an earlier file of that name stays).
#include "EscritorEfd.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vk::efd {

using vk::sped::EscritorEfd;

// Writes the lines kept under `chave`, in the order they were stored. The lines were logged and
// counted when stored. For "H010", "H010_1" and "H010_2" a row holds two lines joined by "^"
// (the second may be empty).
void GravaChaveConsolidade(EscritorEfd& e, const QString& chave);

// Block M's PIS (COFINS) credits from the kept M100/M105 (M500/M505) lines of the merged files:
// M100 summed per credit type, origin and rate, its M105 per nature and situation under it, the
// credit of the merged base discounted anew from the merged non-cumulative contribution as a
// single file discounts it. What they discount is left in the run's state for M200 (M600), what
// they leave of the period (MMAAAA) in its followed credits for 1100 (1500).
void LineM100_105_Consolidada(EscritorEfd& e, const QString& periodo);
void LineM500_505_Consolidada(EscritorEfd& e, const QString& periodo);
// Block M's PIS and COFINS totals from the kept M200..M610 lines of the merged files: M200
// (M600) the field-by-field sums less the credits the merged M100 (M500) discounted, with the
// due and payable that follow; one M205 (M605) per field number and revenue code (field 08 the
// merged payable) and one M210 (M610) per contribution code and rate, each with its amounts
// summed. Without kept lines only the M200 (M600) of zeros is written.
void LineM200_210_Consolidada(EscritorEfd& e);
void LineM600_610_Consolidada(EscritorEfd& e);

// The listed paths (one a line, blank lines ignored); throws naming the first that does not
// exist, before anything is written.
QStringList arquivosParaConsolidar(const QString& lista);

// The consolidated EFD-Contribuições file "Efd_PC_Pva_Consolidado_DDMMAAAA.txt" (`hoje`) in the
// folder, written whole and put in place; answers its path. The run must have been opened
// (Open_File).
QString GeraFile_PC_PVA_Consolida(EscritorEfd& e, const QString& pasta, const QString& lista, const QDate& hoje);

// The consolidated EFD ICMS/IPI file "Efd_Fiscal_Pva_Consolidado_DDMMAAAA.txt", likewise.
QString GeraFile_FISCAL_PVA_Consolida(EscritorEfd& e, const QString& pasta, const QString& lista, const QDate& hoje);

// "Arquivo consolidado com sucesso... " and the path on the next line.
QString mensagemConsolidacao(const QString& caminho);

inline constexpr const char* kAssuntoEmailConsolidadoPC = "Envio do arquivo do Sped Contribuições consolidado";
inline constexpr const char* kAssuntoEmailConsolidadoFiscal = "Envio do arquivo do Sped ICMS/IPI consolidado";
inline constexpr const char* kMsgArquivoInexistente = "Arquivo para consolidar não encontrado: ";

} // namespace vk::efd
