#pragma once
// Receivable titles typed by hand ("Gerar títulos a receber") and the deletion of open titles
// and instalments ("Estorno de títulos / parcelas"). Each store writes in the caller's operation
// over the receivables, main (desk entries) and cash-book databases and never commits: a title
// and its direct settlement, or a deletion and its desk entry, are kept or lost together.
// No widgets; the window asks and tells.
#include "rules/CalculosReceber.h"

#include <base/Veredicto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Operacao;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::receber {

// A title typed by hand and its instalments as the clerk left them.
struct TituloManual {
    int cliente = 0;
    QString nomeCliente;
    int vendedor = 0;
    QString obs, titulo;
    vk::Decimal valor;
    QDate emissao;
    int parcelas = 0;            // the count typed
    vk::Decimal taxaDia, comissao;
    QString planoContas;         // "" unless the cash-book panel filled it
    QString empresa;
    bool parcelasGeradas = false;
    bool baixaDireta = false;    // stored as received at once
    bool naoLancaCaixaGeral = false;
    QList<ParcelaTitulo> lista;
};

// The checks of the instalment generation, in the window's order.
QStringList rejeicoesGeracao(const vk::Decimal& valor, int parcelas, int periodo);
// The checks of the save, in the window's order. A sum that differs from the title value also
// corrects the last instalment of the list at once (the clerk sees it and saves again).
QStringList rejeicoesTituloManual(TituloManual& t);
// The same title number among the customer's open or received instalments.
bool tituloExiste(TdtmReceber& receber, int cliente, const QString& titulo);
// Stores the title: open instalments (kind "CR"), or with a direct settlement the received
// instalments with their desk entries and cash-book postings. Answers how many open
// instalments were written (0 after a direct settlement: there is no booklet to print).
int gravaTituloManual(Operacao& op, TfrmFuncoesAplicativo& funcoes, const TituloManual& t);

// What a title needs before it may be deleted whole: no received instalment ("Título com
// parcelas ja baixadas.") and every open instalment's slip test passing, in stored order.
// The verdicts to tell in order; the list ends at the first refusal.
QList<Veredicto> testesExclusaoTitulo(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const QString& titulo,
                                                int cliente);
// Deletes one open instalment (by its key): the title's value loses its balance, its count one
// instalment unless it was partly received, on every open and received row of the title; a
// cheque title's cheque goes too; the desk entry "Excl.Parc. ..." on `caixa` (0: the open
// one). Throws DbError when the instalment is gone or held by another workstation.
void excluiParcela(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codBarras, int caixa, const QString& nomeCliente);
// Deletes every open instalment of the title (and a cheque title's cheque) with the desk entry
// "Est.Tit. ..." of their sum. Throws DbError when the title received something meanwhile.
void excluiTitulo(Operacao& op, TfrmFuncoesAplicativo& funcoes, int cliente, const QString& titulo, int caixa,
                  const QString& nomeCliente);

// The customer's debt as the deletion window sums it up, at the day given.
struct ResumoDevedor {
    vk::Decimal saldo, aVencer, vencido, creditos, vencidoComJuros;
};
ResumoDevedor resumoDevedor(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, int cliente, const QDate& hoje);

} // namespace vk::receber
