#pragma once
// Storing an import or export invoice ("Confirmar nota fiscal" of the import form): the checks
// of the payment and of the import declaration, then the header with the declaration's columns,
// its observations and carrier, the items with their import data, additional data and serial
// numbers, the stock, the receivables, the desk and cash-book entries and the closure of the
// package it came from, all in one operation: the whole invoice or nothing of it. No widgets.
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/rules/TributosImportacao.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class TfrmFuncoesAplicativo;

namespace vk::importacao {

enum class Pagamento { AVista, APrazo, Outras };
QString textoPagamento(Pagamento p); // "VENDA A VISTA", "VENDA A PRAZO", "OUTRAS OPERACOES"

// The routes of "Via de transporte internacional" and the kinds of "Tipo de intermediação".
QStringList viasTransporte();
QStringList tiposIntermediacao();

struct NotaImportacao {
    int cliente = 0, vendedor = 0, natureza = 0, codSer = 0, empresa = 0; // empresa 0: the current company
    QString cfopNat;      // "3..." an import (entry), else an export (exit)
    QDate emissao, saida;
    QString horaSaida;
    int nroTit = 0;
    Totais totais;        // the closing step's header totals (vlrTot the invoice total)
    bool alterarEstoque = true;
    // The declaration (import) or the delivery place (export: exportador holds the customer).
    QString nroDi, localDesemb, ufDesemb;
    QDate dataDi, dataDesemb;
    int fabricante = 0, exportador = 0;
    QString via = QStringLiteral("07 - Rodoviária");
    QString intermediacao = QStringLiteral("1 - Imp. por conta própria");
    // Carrier and volumes.
    int transportador = 0;
    QString nomTra, endTra, cidTra, ufTra, freCta = QStringLiteral("1"), plaVei, ufVei, cnpjTra, ieTra, marca, especie;
    vk::Decimal quantidade, numero, pesoBruto, pesoLiquido;
    QStringList linhasObs; // LINHA_OBS1..5
    QString observacao;    // the observation memo
    QString nomeVendedor;
    QList<ItemImportacao> itens;
    // Payment.
    Pagamento forma = Pagamento::Outras;
    QList<vk::frente::Parcela> parcelas;
    int parcelasDigitadas = 0, periodo = 0;
    vk::Decimal entrada, taxaJuroDia;
    int pacote = 0; // the package the invoice was taken from (0: none)

    bool importacao() const { return cfopNat.startsWith(QLatin1Char('3')); }
    QString tipoNota() const { return importacao() ? QStringLiteral("E") : QStringLiteral("S"); }
};

// The instalments of "Parcelas": the amount (total less the down payment) split evenly, the
// last taking what rounding left; numbered from 2 after a down payment; p days apart.
QList<vk::frente::Parcela> geraParcelas(const vk::Decimal& total, const vk::Decimal& entrada, int vezes, int periodo, const QDate& emissao);

// The CFOPs an import (3...) or export (7...) may carry: the nature's and every item's; one
// message per fault naming the field, empty when none. The store refuses what it answers.
QStringList verificaCfops(const NotaImportacao& nota);

// The checks before the store (verificaSomaParcelas), their messages in order; empty: may
// store. The last instalment takes the difference when the sum does not close.
QStringList verificaNota(NotaImportacao& nota);

// "01^2": the route's code, "^", the intermediation's code (NOME_RESP).
QString codigoViaIntermediacao(const QString& via, const QString& intermediacao);

// Stores the invoice; any failure leaves nothing of it in any database.
vk::notas::NotaGravada gravaImportacao(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaImportacao& nota,
                                       const QTime& agora = QTime::currentTime());

// The next serial-number control, unique across workstations.
int proximoControleSerial(RecordApi& api);
// The first of `quantos` consecutive serial-number controls taken at once (0 for none).
int reservaControlesSerial(RecordApi& api, int quantos);

} // namespace vk::importacao
