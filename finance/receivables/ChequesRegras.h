#pragma once
// The cheque register's rules: the CMC7 track of a cheque reader, the checks of a typed cheque,
// its deletion, and the two settlement runs over the marked cheques (compensation: the cheques
// go to the bank or to a third party and their mirror titles are received; return: a
// compensated cheque came back unpaid and is owed again). No widgets; the window asks and tells.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ConfigGeralStore;
class Operacao;
class RecordApi;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::receber {

// The fields a CMC7 track gives (fixed positions; delimiters and check digits are not read).
struct TrilhaCmc7 {
    int banco = 0;
    int agencia = 0;
    int cheque = 0;
    QString conta;
};
TrilhaCmc7 lerTrilhaCmc7(const QString& trilha);

// A cheque as typed on the register (or in the sales' cheque lists).
struct ChequeDigitado {
    int cliente = 0;
    int vendedor = 0;
    int banco = 0;
    int agencia = 0;
    int cheque = 0;
    QString conta;
    QString emitente;
    QString obs;
    vk::Decimal valor;
    QDate emissao;
    QDate vencimento;
};

// The rejected-field lines, in the register's order; a new cheque is also tested against the
// cheques stored for the customer with the same number and account (first 15 characters).
QStringList rejeicoesCheque(RecordApi& receber, const ChequeDigitado& cheque, bool novo);

// Why a stored cheque deserves a second question before it is deleted.
QStringList restricoesEliminacao(const QVariantMap& cheque);
// Deletes the cheque and its open mirror title (no commit).
void eliminaCheque(TdtmReceber& receber, int codigo);

// Marks ("T") or unmarks ("F") cheques in the selection; the marks live in the table, shared
// by every workstation (no commit).
void marca(RecordApi& receber, const QList<int>& codigos, const QString& marca);

// The mirror title of a cheque: the open instalment its entry wrote.
QVariantMap tituloEspelho(RecordApi& receber, int codigoCheque);

// What the settlement panel holds.
struct Liquidacao {
    QDate data;
    QString repassadoA;    // compensation only
    bool exportar = false; // compensation only: the cheque XML file for the head office
    bool caixaGeral = false; // the cash-book fields are shown (setting chk4CaixaGeral)
    QString planoContas;   // dotted code
    int contaDinheiro = 0;
    bool naoLancaCaixa = false; // setting chkNaoLanCheque: nothing to the desk nor the cash book
};
QStringList rejeicoesLiquidacao(const Liquidacao& l, bool compensacao);

struct ResultadoLote {
    int lote = 0;
    int quantidade = 0;
    vk::Decimal total;
    QString arquivoXml; // the file name when the export was asked for
};

// The compensation of the cheques by code, in the caller's operation over the main,
// receivables and cash-book databases: each mirror title received, each cheque compensated
// with the lot's number, the lot row, the cash book and the desk entry. No commit.
ResultadoLote compensaCheques(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<int>& codigos,
                              const Liquidacao& l);
// The return: a new active cheque (with its mirror title) for each one, the old one marked
// returned, the reversal on the cash book and the desk. No commit.
ResultadoLote retornaCheques(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<int>& codigos,
                             const Liquidacao& l);

// The head office's firm in the cheque XML file (settings, the build's defaults otherwise).
struct DestinoXml {
    QString pasta;   // edtPathXML1 + edtPathXML2, with its trailing separator
    QString nome;    // sNomeCliente
    QString cpfCnpj; // sCPFCliente
};
DestinoXml destinoXmlCheques(ConfigGeralStore& config);
// The cheques of a lot as the head office reads them; answers the file's full path, or an
// empty text with the reason in erro.
QString Gera_file_xm_cheques(RecordApi& receber, const DestinoXml& destino, const QString& arquivo, int lote,
                             QString* erro = nullptr);

} // namespace vk::receber
