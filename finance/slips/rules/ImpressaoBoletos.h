#pragma once
// What slip printing decides without windows: the slips to print (by bank and title, or by
// remittance and printed state), the nosso número in each bank's printed form, the bank's code
// with its check digit, and the marking of the printed slips (one commit, after the print or
// its confirmation). Filters reach SQL only as parameters.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TdtmReceber;

namespace vk::boletos {

// One slip as the pages print it (cdsBoletos).
struct BoletoImpressao {
    int chaveBoleto = 0;
    int banco = 0;
    int CLIENTE = 0;
    QString Titulo;
    int NRO_PAR = 0;
    QDate DATA_EMI, DATA_VEN;
    vk::Decimal VLR_PAR;
    QString NOSSONUMERO; // as stored
    QString NOME_CLI, ENDERECO, CIDADE, cnpj_cpf;
    QString CODBARRA, LINHADIGITAVEL;
    QStringList L; // L1..L7: the demonstration, the cashier's instructions and the added lines
    int chaveRemessa = 0;
    QString nome_cli_ord; // the payer's name, the order "Cliente"
};

// The printing window's own selection: the bank (the Cressol numbers together), the printed
// state ("A" all, "F" not printed, "T" printed), and, when given, one customer, the issue dates
// and one remittance (chave 0: the slips of no remittance).
struct FiltroImpressao {
    QString impresso = QStringLiteral("A");
    int cliente = 0; // 0: any
    bool porEmissao = false;
    QDate emissaoDe, emissaoAte;
    bool porRemessa = true;
    int chaveRemessa = 0;
};
std::vector<BoletoImpressao> BoletosDaSelecao(TdtmReceber& receber, int banco, const FiltroImpressao& f);

// The list in the order of "Ordenar por:": "Data de emissão", "Data de vencimento", "Nosso
// número" or "Cliente"; rows that tie keep their order.
void OrdenaImpressao(std::vector<BoletoImpressao>& boletos, const QString& ordem);

// The slips of the bank: of one customer's title (cod_cli above 0), or of a remittance (chave
// above 0) filtered by printed state ("A" all, "F" not printed, "T" printed), by due date.
std::vector<BoletoImpressao> BoletosParaImpressao(TdtmReceber& receber, int banco, int cod_cli, int chaveRemessa,
                                                  const QString& nro_tit, const QString& impresso);

// The nosso número as the bank prints it. `layoutCef` "SICOB" or "SIGCB"; `carteiraItau` the
// Itaú wallet code (IT_TIPO_CRT_SR); `carteiraBradesco` the Bradesco wallet code.
QString MontaNossoNumero(int banco, const QString& nossoNumero, const QString& layoutCef = QStringLiteral("SICOB"),
                         const QString& carteiraItau = {}, const QString& carteiraBradesco = {});

// "001-9", "104-0", "748-X"...: the bank's code and check digit, as the slip's header prints it.
QString CodigoBancoComDigito(int banco);
// The bank's name where no logo file stands in for it.
QString NomeDoBanco(int banco);

// The banks whose slips the outside mail sender prints, when the shop has it beside the
// program: Bradesco, Cressol, Itaú, Sicredi, Sicoob, and Banrisul on the A4 model (its
// BAN_MOD_IMP empty or 0). Without the sender they print on the program's own page.
bool ImpressoPeloEnviador(int banco, const QString& modeloBanrisul);
// The job's selection for the sender: the ticked slips by their keys alone (whole numbers the
// program made), so nothing typed or read from a slip reaches the text it runs; no key selects
// nothing.
QString SqlDoEnviador(int banco, const std::vector<int>& chaves);

// Marks the slips printed (BOLETOIMPRESSO 'T'), all in one commit.
vk::Gravacao MarcaImpressos(TdtmReceber& receber, const std::vector<int>& chaves);

} // namespace vk::boletos
