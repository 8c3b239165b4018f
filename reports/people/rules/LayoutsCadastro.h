#pragma once
// The configured customer and supplier outputs (FORMATMRG): the used fields of a layout in
// print order, the report width, each field's value fitted to its width, the rows of the
// "Relatório formatado" and the five lines of an address label; and the label queue
// (ETIQUETAMRG) written under the queue's reservation.
#include "ConsultaClientes.h"
#include "ConsultaFornecedores.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class TdtmAplicativo;

namespace vk::relatorios::cadastros {

// Layout codes: the report and the label lines of each register; the report's width row is the
// code plus 100.
inline constexpr int kFormatoFornecedores = 1, kFormatoClientes = 2, kEtiquetaFornecedores = 6, kEtiquetaClientes = 7;

struct CampoFormato {
    QString nome;   // upper case
    QString titulo; // the column title, or the label line number
    int ordem = 0;
    int tamanho = 0;
};

// The fields printed ("T"), in print order; read once per run.
std::vector<CampoFormato> camposFormato(TdtmAplicativo& api, int codigo);
// The width of a configured report: its width row, 0 or none gives 135.
int larguraFormato(TdtmAplicativo& api, int codigo);

// The text followed by blanks, cut to w characters.
QString ajusta(const QString& texto, int w);

// A field's value fitted to w. An unknown name gives an empty text; "DESTINATARIO" is the word
// itself, not fitted. For customers "OBSERVACAO" puts each further line of the observations
// after a carriage return and as many blanks as `ateAqui` (the row so far) has characters.
QString valorCliente(const Cliente& c, const QString& nome, int w, const QString& ateAqui);
QString valorFornecedor(const Fornecedor& f, const QString& nome, int w);

using ValorCampo = std::function<QString(const QString& nome, int w, const QString& ateAqui)>;
// The heading (titles fitted) and a record's row: the fields joined in order.
QString tituloFormato(const std::vector<CampoFormato>& campos);
QString linhaFormato(const std::vector<CampoFormato>& campos, const ValorCampo& valor);
// Label line l (1 to 5): the fields whose line number is l; a field whose line is no number
// goes on no line.
QString linhaEtiqueta(const std::vector<CampoFormato>& campos, int l, const ValorCampo& valor);
// A row of the configured report as printed: cut at its carriage returns (customers) and each
// piece in slices of `largura` characters.
QStringList fatiasFormato(const QString& texto, int largura, bool quebraLinhas);

using Etiqueta = std::array<QString, 5>;
// Reserves the label queue (vk::etiquetas::FilaEmUso when another workstation holds it), empties
// ETIQUETAMRG and inserts the labels in order: texts as typed, cut to the column's 70 characters,
// empty lines null, a label with no text skipped. No commit: the caller's operation commits.
void gravaEtiquetas(TdtmAplicativo& api, const std::vector<Etiqueta>& etiquetas);

} // namespace vk::relatorios::cadastros
