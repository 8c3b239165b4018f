#pragma once
#include <core/rules/NfePendente.h>
// The pages of the receivables reports, composed through the shared frame: the overdue
// receivables with interest ("Relatório" and "Totalizador"), the open bank slips, the
// receivables by product, the customer statement and its interest, credit and limit models.
// Amounts are exact and every total is the sum of the values printed.
#include <reports/finance/rules/LeiturasExtrato.h>
#include <reports/finance/rules/LeiturasReceber.h>
#include <reports/finance/rules/ProdutosReceber.h>

#include <functional>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::receber {

// The options of "Contas a receber" (first tab).
struct OpcoesAtraso {
    FiltroClientes clientes;
    FiltroTitulos titulos;            // vencidosAntes set by "Somente clientes em atraso"
    QDate dataLimite;                 // "Data limite"
    int tolerancia = 0;               // "Dias de tolerância": with "Somente clientes em atraso", days > it
    vk::Decimal taxa;                 // "Valor juro ao dia": above 0 it replaces each instalment's rate
    Juros juros = Juros::Capitalizado;
    bool totalizador = false;         // "Totalizador", else "Relatório"
    bool produtosVenda = false;       // "Imprimir produtos venda"
    bool enderecoDocumento = false;   // "Imprimir endereço / CPF / CNPJ"
    bool historico = false;           // "Imprimir histórico"
    bool cabecalhoExpandido = false;  // "Imprimir cabecalho de cliente expandido"
    std::optional<vk::Decimal> parcelasAcimaDe;  // "Parcelas acima de"
    std::optional<vk::Decimal> parcelasIguais;   // "Parcelas c/ valor = a..."
    std::optional<vk::Decimal> saldoAcima;       // "Valor total acima de"
    // NF-e never authorised: their titles are in no line or total, summed apart at the end.
    QList<vk::vendas::ChaveNota> nfePendentes;
};

// Each answers false when the run did not open (the sheet not chosen). `clienteAtual` follows
// the customer being printed, for the message of a run that fails half-way.
bool imprimeContasAReceber(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesAtraso& o, int* clienteAtual = nullptr,
                           const QDate& hoje = QDate::currentDate());
bool imprimeBoletosEmAberto(Molde& m, Leitura receber, const FiltroClientes& fc, const FiltroTitulos& ft, const std::optional<int>& banco,
                            const QDate& hoje = QDate::currentDate());
bool imprimePorProdutos(Molde& m, Leitura receber, Leitura aplicativo, const FiltroPorProdutos& f, const QDate& hoje = QDate::currentDate());

// The customer statement.
struct OpcoesExtrato {
    FiltroClientes clientes;
    QDate de, ate;                    // "Extrato entre as datas"
    std::optional<int> empresa;       // "Código da empresa"
};
// One group of the receipt printer's extra document: position, text, line end ("+", "=",
// "L") and alignment ("E", "D", "C").
struct GrupoRolo {
    QString posicao, texto, fim, alinhamento;
};
// Where the roll statement sends its lines, a group list at a time.
using EnvioRolo = std::function<void(const QList<GrupoRolo>&)>;
// The company shown on the roll's heading.
struct EmpresaRolo {
    QString nome, endereco, cidadeUf;
};
bool imprimeExtrato(Molde& m, Leitura receber, const OpcoesExtrato& o, const QDate& hoje = QDate::currentDate());
// "Relatório reduzido": the same statement to the roll; the text report is dropped.
void imprimeExtratoRolo(Molde& m, Leitura receber, const OpcoesExtrato& o, const EmpresaRolo& empresa, const EnvioRolo& envia,
                        const QDate& hoje = QDate::currentDate());
bool imprimeExtratoJuros(Molde& m, Leitura receber, const OpcoesExtrato& o, const QDate& hoje = QDate::currentDate());
bool imprimeExtratoCreditos(Molde& m, Leitura receber, const OpcoesExtrato& o, const QDate& hoje = QDate::currentDate());
bool imprimeExtratoLimites(Molde& m, Leitura receber, const FiltroClientes& fc, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::receber
