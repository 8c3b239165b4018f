/*
 * Prints the invoices of a document record as text at fixed rows and columns, with one routine
 * serving three position tables. The public print functions only pick a table and call imprime,
 * which opens the report, walks tblNotas with its cursor and, for each invoice, scans tblItens and
 * tblFatura for rows with the same nota. Output takes two steps in a fixed order: RDPAjustaLinha
 * places pieces by column, then RDPPrintAjuste prints them at a row. Header and footer both read
 * the invoice under the tblNotas cursor, so nothing between them may move it.
 */
#include "LayoutsComunicacao.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>

namespace vk::notas {

namespace {

// Where a layout puts each text: columns before the shift, lines after the first.
struct Posicoes {
    // The tables below fill this struct by position, so a field added, removed or moved here
    // shifts every value after it, mostly without a compile error.
    int largura, linhasPorPagina;
    int servico, cfop, emissao, numero, nome, endereco, cep, municipio, bairro, uf, cnpj, ie; // columns
    int nomeLinha, enderecoLinha;                                                              // lines 9 and 10 on both
    int vencimentoLinha, vencimento, totaisLinha, zero1, zero2, zero3, mes, total;
    bool itensLargos; // the wide item line (description and value on one line)
};

// Items get rows 16 to 24, nine a form, because vencimentoLinha is 25; the narrow table has the
// same rows.
const Posicoes kModelo20Largo{135, 36, 76, 70, 70, 110, 10, 2, 70, 2, 54, 103, 2, 80, 9, 10, 25, 10, 29, 2, 20, 40, 55, 90, true};
const Posicoes kModelo20Estreito{80, 36, 48, 44, 44, 65, 7, 2, 42, 2, 32, 62, 2, 48, 9, 10, 25, 7, 29, 2, 13, 24, 33, 54, false};
// With vencimentoLinha at 26, items get ten rows here, 16 to 25.
const Posicoes kModelo21{80, 33, 48, 45, 45, 65, 12, 7, 44, 7, 32, 62, 7, 50, 9, 10, 26, 7, 28, 5, 16, 25, 34, 54, false};

constexpr int kPrimeiraLinhaItens = 16;

// Reads the current record, so the table's cursor must already stand on the wanted row.
QString texto(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsString(); }

void imprime(TfrmRdp& rdp, vk::nfe::RegistroDocumento& reg, const DeslocamentoLayout& d, const Posicoes& p, bool preview, const QDate& hoje)
{
    // The shift is added only when printing: a coluna of 3 moves column 70 to 73. Row limits are
    // compared before the shift, so it does not change how many items fit.
    const int C = d.coluna, L = d.linha;
    rdp.RDPAbrir(preview, 6, p.largura, 1, p.linhasPorPagina, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    vk::db::MemTable& n = reg.tblNotas;
    bool primeira = true;
    // The first form comes with RDPAbrir; asking for a page there too would leave a blank form in
    // front.
    const auto novaFolha = [&] {
        if (!primeira) rdp.NovaPagina();
        primeira = false;
    };
    const auto linha = [&](int l) { rdp.RDPPrintAjuste(L + l); };
    const auto cabecalho = [&] {
        novaFolha();
        rdp.RDPAjustaLinha(C + p.servico, QStringLiteral("PRESTACAO DE SERVICO DE COMUNICACAO"), QStringLiteral("E"));
        linha(4);
        rdp.RDPAjustaLinha(C + p.cfop, QStringLiteral("5.303"), QStringLiteral("E"));
        linha(5);
        rdp.RDPAjustaLinha(C + p.emissao, texto(n, "Dat_emi_not"), QStringLiteral("E"));
        // Six digits: a longer number keeps its last six.
        rdp.RDPAjustaLinha(C + p.numero, texto(n, "nro_not").trimmed().rightJustified(6, QLatin1Char('0')).right(6), QStringLiteral("E"));
        linha(7);
        rdp.RDPAjustaLinha(C + p.nome, texto(n, "nom_not"), QStringLiteral("E"));
        linha(p.nomeLinha);
        rdp.RDPAjustaLinha(C + p.endereco, texto(n, "end_not"), QStringLiteral("E"));
        rdp.RDPAjustaLinha(C + p.cep, texto(n, "cep_not"), QStringLiteral("E"));
        linha(p.enderecoLinha);
        rdp.RDPAjustaLinha(C + p.municipio, texto(n, "mun_not"), QStringLiteral("E"));
        // The limit of 28 includes the eight characters of the label, which leaves 20 for the
        // name.
        rdp.RDPAjustaLinha(C + p.bairro, (QStringLiteral("Bairro: ") + texto(n, "bai_not")).left(28), QStringLiteral("E"));
        rdp.RDPAjustaLinha(C + p.uf, texto(n, "uf_not"), QStringLiteral("E"));
        linha(11);
        rdp.RDPAjustaLinha(C + p.cnpj, texto(n, "cnpj_not"), QStringLiteral("E"));
        rdp.RDPAjustaLinha(C + p.ie, texto(n, "IE_not"), QStringLiteral("E"));
        linha(12);
    };
    for (n.First(); !n.Eof(); n.Next()) {
        const int nota = n.FieldByName(QStringLiteral("nota")).AsInteger();
        cabecalho();
        int contador = kPrimeiraLinhaItens;
        // An item line that would reach the footer goes on a new form, with the header again.
        const auto itemLinha = [&](int coluna, const QString& t, const QString& alinhamento) {
            if (contador >= p.vencimentoLinha) {
                cabecalho();
                contador = kPrimeiraLinhaItens;
            }
            rdp.RDPAjustaLinha(coluna, t, alinhamento);
            linha(contador);
            ++contador;
        };
        vk::db::MemTable& it = reg.tblItens;
        // The table holds the items of all invoices, hence the filter on nota. Record numbers
        // start at 1 while r starts at 0, and texto needs the cursor moved.
        for (int r = 0; r < it.rowCount(); ++r) {
            it.setRecNo(r + 1);
            if (it.FieldByName(QStringLiteral("nota")).AsInteger() != nota) continue;
            const QString descricao = texto(it, "nom_pro") + QLatin1Char(' ') + texto(it, "adc1");
            if (p.itensLargos) {
                // Description and value share this row, so the limit is tested once before both;
                // itemLinha would print them on two rows.
                if (contador >= p.vencimentoLinha) {
                    cabecalho();
                    contador = kPrimeiraLinhaItens;
                }
                rdp.RDPAjustaLinha(C + 5, descricao, QStringLiteral("E"));
                rdp.RDPAjustaLinha(C + 115, texto(it, "sub_tot_pro"), QStringLiteral("D"));
                linha(contador);
                ++contador;
            } else {
                // The narrow description and complements stay at columns 2 and 4, unshifted.
                itemLinha(2, descricao, QStringLiteral("E"));
                itemLinha(C + 68, texto(it, "sub_tot_pro"), QStringLiteral("D"));
            }
            // Complements print in pairs, and a pair with both texts empty takes up no row.
            for (const auto& [a, b] : {std::pair{"adc2", "adc3"}, std::pair{"adc4", "adc5"}}) {
                const QString x = texto(it, a), y = texto(it, b);
                if ((x + y).isEmpty()) continue;
                itemLinha(p.itensLargos ? C + 5 : 4, x + QLatin1Char(' ') + y, QStringLiteral("E"));
            }
        }
        // Footer: the first duplicate's due date, the zero fields, month and year, the total.
        QDate vencimento;
        vk::db::MemTable& f = reg.tblFatura;
        // The first matching row in table order wins; without one the date stays invalid and
        // prints as blank.
        for (int r = 0; r < f.rowCount(); ++r)
            if (f.valueAt(r, f.fieldIndex(QStringLiteral("nota"))).toInt() == nota) {
                vencimento = f.valueAt(r, f.fieldIndex(QStringLiteral("data"))).toDate();
                break;
            }
        rdp.RDPAjustaLinha(C + p.vencimento, vencimento.isValid() ? vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString(), QStringLiteral("E"));
        linha(p.vencimentoLinha);
        for (int coluna : {p.zero1, p.zero2, p.zero3}) rdp.RDPAjustaLinha(C + coluna, QStringLiteral("0.00"), QStringLiteral("D"));
        // Skipping three characters of dd/MM/yyyy and keeping seven leaves MM/yyyy.
        rdp.RDPAjustaLinha(C + p.mes, texto(n, "Dat_emi_not").mid(3, 7), QStringLiteral("E"));
        rdp.RDPAjustaLinha(C + p.total, texto(n, "vlr_total_not"), QStringLiteral("D"));
        linha(p.totaisLinha);
    }
    rdp.RDPFechar();
}

} // namespace

DeslocamentoLayout deslocamentoDaConfig(ConfigGeralStore* c)
{
    DeslocamentoLayout d;
    // Without a store the defaults hold: no shift and the wide table.
    if (!c) return d;
    // The added zero is one of the four characters kept, so at most three digits of the setting
    // count: 12 becomes 012 and gives 12, while 1234 becomes 0123 and gives 123.
    d.coluna = (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtAddColuna")))).left(4).toInt();
    d.linha = (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtAddLinha")))).left(4).toInt();
    d.oitentaColunas = TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkfonte80Brumaster")));
    return d;
}

void PrintNota_Brumaster(TfrmRdp& rdp, vk::nfe::RegistroDocumento& reg, const DeslocamentoLayout& d, bool preview, const QDate& hoje)
{
    imprime(rdp, reg, d, d.oitentaColunas ? kModelo20Estreito : kModelo20Largo, preview, hoje);
}

void PrintNota_Brumaster_2(TfrmRdp& rdp, vk::nfe::RegistroDocumento& reg, const DeslocamentoLayout& d, bool preview, const QDate& hoje)
{
    imprime(rdp, reg, d, kModelo21, preview, hoje);
}

} // namespace vk::notas
