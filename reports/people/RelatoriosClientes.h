#pragma once
// The pages of the customer report, composed through the shared frame at 135 columns: the list
// (plain, by category, by city), the summary two customers a line, the cards two a page, the
// birthdays, the last movement per kind of document, the configured report and the sheet; and
// the birthday letters, one page each, with no header.
#include <reports/people/rules/LayoutsCadastro.h>

#include <QFontMetrics>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class TfrmRdp;

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::cadastros {

enum class ListaClientes { Relatorio, Categoria, Cidade };

// "Relatório", "Relatório por categoria" (the categories by name, the customers ordered by
// category), "Relatório por cidade" (the customers ordered by city).
void imprimeListaClientes(Molde& m, ListaClientes modelo, const std::vector<Cliente>& clientes,
                          const std::vector<std::pair<int, QString>>& categorias = {});
void imprimeResumoClientes(Molde& m, const std::vector<Cliente>& clientes);
void imprimeFichasClientes(Molde& m, const std::vector<Cliente>& clientes);
void imprimeAniversarios(Molde& m, const std::vector<LinhaAniversario>& linhas);
void imprimeUltimaCompra(Molde& m, const std::vector<Cliente>& clientes, const std::map<int, std::vector<Movimento>>& movimentos);
// The configured report of either register: the header, the titles and the rows, each printed
// in slices of the report's width (customers also cut at carriage returns).
void imprimeFormatado(Molde& m, const QString& titulo, int largura, const std::vector<CampoFormato>& campos, int registros,
                      const std::function<QString(int)>& linha, bool quebraLinhas);
void planilhaClientes(Molde& m, const std::vector<Cliente>& clientes);

// The letter text broken at its line breaks and, within a paragraph, between words so that each
// line fits `largura` pixels of the font.
QStringList quebraCarta(const QString& texto, const QFontMetrics& fm, int largura = 600);
// One page per customer who receives the letter (IMPRIME_CARTA "T"): "AO SR.(A) " and the
// address on lines 10 to 12, the text from line 22, the company's name ten lines after its last
// line, right-aligned at 120; a text longer than the page goes on on the next. `passo` steps the
// progress bar.
void imprimeCartas(TfrmRdp& r, const std::vector<Cliente>& clientes, const QStringList& texto, const QString& empresa,
                   const std::function<void()>& passo = {}, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::cadastros
