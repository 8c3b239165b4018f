#pragma once
// Toolbox jobs that correct sale coupons, invoices and cash records: coupons and receipts posted
// on the open cash desk, chart-of-accounts codes and the level codes copied into cash-book
// entries, invoice items taken out of the second stock, a coupon's discount spread over its items
// and duplicated coupon items removed.
//
// Every job runs as TarefaManutencao says (the bar given is its progress bar) and answers true
// when its work was committed; false when the question was declined (nothing written) or when it
// failed (rolled back, and the failure was shown).
#include <QDate>
#include <QString>

class QProgressBar;

namespace vk::toolbox {

// The cash-desk entry of a coupon's payment (upper case): its entry kind and the history text
// for t = number, two blanks and customer name; kind 0 when the payment is not posted.
struct LancamentoCupom {
    int tipo = 0;
    QString historico;
};
LancamentoCupom lancamentoDoCupom(const QString& formaPagamento, const QString& nomeOutros, const QString& t);

// "Lanca Cupom no Caixa - aberto": the coupons numbered from `primeiro` to `ultimo` dated on or
// after `desde`, posted on the open cash desk by payment; no question; ends with "Ok".
bool LancaCupomNoCaixa(int primeiro, int ultimo, const QDate& desde = QDate(2023, 6, 1), QProgressBar* barra = nullptr);
// "Lanca Recebidas no Caixa - aberto": the receipts `id_cod_rec` from `primeiro` to `ultimo` paid
// on or after `desde`, posted as cash (kind 7); no question; ends with "Ok".
bool LancaRecebidasNoCaixa(int primeiro, int ultimo, const QDate& desde = QDate(2023, 6, 1), QProgressBar* barra = nullptr);

// The dotted account code of a chart account (vk::core::codigoContaPontuado).
QString codigoContaPontuado(int n1, int n2, int n3, int n4, int n5, int n6);
// "ajusta codigo CTB": rebuilds COD_CTB of every chart account and copies the account's six level
// codes into its cash-book entries; ends with "Processo Concluido".
bool AjustaCodigoCtb(QProgressBar* barra = nullptr);

// "Ajustas NFE da Mecanica Alvor": the items of every invoice from `inicio` (the form's default
// 14/07/2022) not yet taken out of the second stock lower `qtd_est_2` of their products; the
// invoice is then marked.
bool AjustaNfeEstoque2(const QDate& inicio, QProgressBar* barra = nullptr);

// "Ajusta desconto do cupom": spreads the discount or surcharge of coupons whose items do not add
// up to their total over the items.
bool AjustaDescontoCupom(QProgressBar* barra = nullptr);

// "Processa itens de cupom": deletes coupon items of the period that repeat the one before them
// (same coupon, desk, item number and product); ends with "Foram eliminados <n> registros".
bool ProcessaItensCupom(const QDate& inicio, const QDate& fim, QProgressBar* barra = nullptr);

} // namespace vk::toolbox
