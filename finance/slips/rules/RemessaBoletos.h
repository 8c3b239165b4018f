#pragma once
// What the slip tab of the issue window does to the slips of the open remittance, without
// windows: the list in its order, the total line, the discount on one or all slips, the
// deletion of a slip (a Cressol slip gives its instalment's key back) and the Sicredi check of
// the payers with its fault list. Each change is one operation; filters and values reach SQL
// only as parameters.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TdtmReceber;
class TdtmNFE;

namespace vk::boletos {

// A row of the slip list (QryBoletos).
struct BoletoLista {
    int CHAVEBOLETO = 0;
    int COD_CLI = 0;
    int NRO_BANCO = 0;
    int COD_BAR_REC = 0;
    QString NOMESACADO, NRO_TIT;
    int NRO_PAR = 0;
    QDate DATAEMISSAO, DATAVENCIMENTO;
    vk::Decimal VALORBOLETO, VALORDESCONTO, PERCENTUALDESCONTO;
    QString NOSSONUMERO, LINHADIGITAVEL, TIPO_DESC, BOLETOIMPRESSO;
    QString CNPJCPFSACADO, CEPSACADO, ENDERECOSACADO;
};

// The order choice: "Nome do cliente", "Data de emissão", "Data de vencimento".
enum class OrdemBoletos { Nome, Emissao, Vencimento };
OrdemBoletos OrdemDaEscolha(const QString& item);

// The slips of the remittance `chave` of the bank not sent yet, in the order chosen.
std::vector<BoletoLista> BoletosDaLista(TdtmReceber& receber, int banco, int chave, OrdemBoletos ordem = OrdemBoletos::Nome);

// The amount as the user reads it: "1.234,56".
QString ValorBR(const vk::Decimal& valor);
// "R$ 1.234,56 ( em 3 boletos )".
QString SomaBoletos(const std::vector<BoletoLista>& boletos);

// The discount: `percentual` true for "%Percentual" (the slip's discount is that share of its
// value), false for "Valor". Written on the slips of `chaves`, in one commit. A discount below
// 0, a percentage above 100 or an amount above a slip's value is refused before anything is
// written (the answer names the slip).
struct ResultadoAcao {
    QString recusa;
    vk::Gravacao gravacao;
    bool feito() const { return recusa.isEmpty() && gravacao.gravou(); }
};
ResultadoAcao Aplica_Desconto(TdtmReceber& receber, const std::vector<BoletoLista>& boletos, bool percentual,
                              const vk::Decimal& desconto);

// Deletes the slip; a Cressol slip (COD_BAR_REC above 0) gives its instalment the old key
// back so it can get a new slip. One commit.
ResultadoAcao EliminaBoleto(TdtmReceber& receber, const BoletoLista& boleto);

// `CepValido`: the CEP in the form NN.NNN-NNN when the fiscal database's CEP table knows it
// (or its NN.NNN with "-000"), else "00.000-000".
QString CepValido(TdtmNFE& nfe, const QString& cep);

// The Sicredi check of the list's Sicredi slips: the fault list's lines in their order (per slip:
// the document, the CEP, the address, then three blanks). `documentosInvalidos` gets the
// documents found wrong (the window tells the shared validator's message for each first).
QStringList ValidaBoletosSicredi(TdtmNFE& nfe, const std::vector<BoletoLista>& boletos, QStringList* documentosInvalidos = nullptr);

} // namespace vk::boletos
