#pragma once
// The pages of "Recebimento de clientes", through the shared frame: the received instalments of
// a payment range by payment date or by customer ("Relatório" with the details, "Totalizador"
// with the group lines), the spreadsheet and the roll model on the receipt printer; and the
// second tab's received titles of the documents holding each product. Amounts are exact and
// every total is the sum of the values printed.
#include <reports/finance/RelatoriosReceber.h>
#include <reports/finance/rules/RecebimentosClientes.h>

namespace vk::relatorios::receber {

struct OpcoesRecebimentos {
    FiltroRecebimentos filtro;
    bool porCliente = false;          // "por clientes", else "por datas"
    bool totalizador = false;         // "Totalizador", else "Relatório"
    std::optional<QString> uf;        // "Estado do cliente"
    bool notasFiscais = false;        // "Titulos de nota fiscal"
    bool historico = false;           // "Imprimir histórico"
    bool cabecalhoExpandido = false;  // "Imprimir cabecalho de cliente expandido" (by customer)
    QString textoDe, textoAte;        // the range as typed, for the period lines
};

// The report, on paper or in the sheet. With `rolo` the same groups go to the receipt printer
// and the text report is dropped. False when the sheet was not opened.
bool imprimeRecebimentos(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesRecebimentos& o, const EnvioRolo* rolo = nullptr,
                         const EmpresaRolo& empresa = {}, const QDate& hoje = QDate::currentDate());

// "Relatórios por produtos": the filters of the product and document reads (the issue range
// always given) and the payment range of the titles.
struct OpcoesRecebimentosProdutos {
    FiltroPorProdutos filtro;                           // emissao: "Emissão"; vencimento unused
    std::optional<std::pair<QDate, QDate>> pagamento;   // "Data de Pagamento"
};
bool imprimeRecebimentosPorProduto(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesRecebimentosProdutos& o,
                                   const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::receber
