#pragma once
// The remittance frame: the EXPORTACAO row of each remittance file (opened when a bank or wallet
// is chosen, closed when its file stands), its number kept per bank or wallet in CONFIG_BOLETOS,
// the file names, the field formatting every writer uses, the CNAB 240 skeleton and the Banco
// do Brasil CNAB 240 writer. A file the bank reads must be right to the byte: it is written
// beside, then renamed over its name, so a failed write leaves no partial file and the
// remittance open; the remittance closes only once its file stands.
#include "ContextoBanco.h"

#include <finance/receivables/rules/EstadoBoleto.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

class TdtmReceber;
class TdtmNFE;
struct Contexto;
class TfrmConfigBoletos;

namespace vk::boletos {

// ---- Field formatting ----
// The banks' text: accented letters lose their accent ("JOÃO DA CONCEIÇÃO" becomes "JOAO DA
// CONCEICAO"), letters without a decomposition are spelled out ("Œ" OE, "ß" SS, "Ø" O, "Ł" L,
// the dashes "-"), a to z are upper-cased; A-Z, 0-9, ",", ".", "/", ";", ":", "-", "=" and
// blanks stay; anything else ("_", "&", "€"...) becomes one blank. Blank-filled on the right, or cut.
QString PreparaString(const QString& texto, int largura);
// The number zero-filled on the left to the width; a longer number keeps its last digits.
QString StrZero(int largura, qint64 valor);
// Money in exact cents, zero-filled: 1234.56 in 15 becomes "000000000123456".
QString StrZeroCentavos(int largura, const vk::Decimal& valor);
QString Replicate(const QString& texto, int vezes);
// The payer's inscription: type "1" (CPF, fewer than 12 digits, written "000" + digits) or "2"
// (CNPJ), and the 14 characters left-aligned.
struct InscricaoSacado {
    QString tipo, numero;
};
InscricaoSacado InscricaoDoSacado(const QString& cnpjCpf);

// ---- The remittance row ----
struct Remessa {
    int chave = 0; // CHAVECONTACORRENTE; 0: none
    int numero = 0;
    int banco = 0;
    int carteira = 0;
    QString nome, caminho;
    bool ativa = false;
};

// The open remittance of a bank (carteira < 0: a bank kept per bank) or of a bank's wallet.
Remessa Busca_File_Exportacao(TdtmReceber& receber, int banco, int carteira = -1);
// A remittance by its key (resend mode).
Remessa RemessaPelaChave(TdtmReceber& receber, int chave);

// The settings' key of the bank's last remittance number ("BB_UR") and destination folder
// ("BB_DAR"); empty for a bank outside the ten.
QString ChaveUltimaRemessa(int banco);
QString ChavePastaRemessa(int banco);

// The file name of a new remittance of the bank, and its full path (folder with its
// separator + name, PastaRemessaComSeparador). `existe` tells whether a file of a path stands (Banco do Brasil and
// Banrisul look for a free name). `numeroNovo` the new remittance number, `ultimo` the one
// before (Caixa names the file with it).
struct NomeRemessa {
    QString nome, caminho;
};
NomeRemessa NomeArquivoRemessa(int banco, const QString& pasta, const QDate& hoje, int numeroNovo, int ultimo);

// The bank choice's opener: finds the open remittance of the bank and wallet of the context, or
// opens a new one with the next number, so that two workstations never open two at once. Sets
// Chave_Remessa and Arquivo_Remessa of the context. Answers the message for the user (empty:
// done) and, in `numero`, the remittance number.
QString AbreRemessaDoBanco(TdtmReceber& receber, TfrmConfigBoletos& config, ContextoBanco& ctx, int& numero,
                           const QDate& hoje = QDate::currentDate());

// ---- Writing a remittance ----
// One slip of the remittance, as the writers read it from BOLETOS.
struct BoletoRemessa {
    int NRO_BANCO = 0;
    QString NRO_TIT;
    int NRO_PAR = 0;
    QString NOSSONUMERO;
    vk::Decimal VALORBOLETO, VALORDESCONTO, PERCENTUALJUROS, PERCENTUALMULTA;
    QDate DATAVENCIMENTO, DATAEMISSAO;
    QString NOMESACADO, CNPJCPFSACADO, ENDERECOSACADO, BAIRROSACADO, CIDADESACADO, ESTADOSACADO, CEPSACADO;
    int COD_CLI = 0;
    int CHAVEBOLETO = 0;
    // The movement code of the record (the same at every bank's CNAB 240 and 400): "01" the
    // slip's entry; "06" a due date changed after the bank registered it (DATAVENCIMENTO is then
    // the new one); "02" the write-off of a registered slip whose instalment was taken away (a
    // renegotiation), so that what replaces it goes as a new slip, never as a second entry.
    // "47" the open balance changed after the bank registered it (VALORBOLETO is then the new
    // amount); at a bank without that instruction the slip goes as "02" and `novoBoleto` gives
    // the instalment a new slip.
    QString movimento = QStringLiteral("01");
    bool novoBoleto = false;
};
inline constexpr const char* kPedidoDeBaixa = "02";
inline constexpr const char* kAlteracaoVencimento = "06";
inline constexpr const char* kAlteracaoValor = "47";
// Whether the bank's remittance takes the FEBRABAN CNAB 240 change of the nominal amount ("47"):
// Banco do Brasil, Caixa and Sicoob. The others' layouts have no such instruction.
bool TemAlteracaoDeValor(int banco);

// The slips of a remittance, in the order of the payer's name: in normal mode those not sent
// ('F'), then the instructions the bank must get for slips it registered in a closed remittance
// of the same bank and wallet (a due date changed on the instalment, a write-off asked);
// in resend mode all of the remittance's slips.
std::vector<BoletoRemessa> BoletosDaRemessa(TdtmReceber& receber, int banco, int chaveRemessa, bool remessaNova);
// Inside the operation that closes the remittance: the instructions sent are recorded, each
// slip then holding what the bank holds (the new due date; the write-off sent). `fora`: slips
// left out of the file.
void MarcaInstrucoesEnviadas(TdtmReceber& rec, const std::vector<BoletoRemessa>& boletos, const std::set<int>& fora = {});

// The lines (without CR LF) of the Banco do Brasil CNAB 240 file of the slips (those of bank 1;
// others are passed over). `agora` gives the headers' date and time. A slip a field cannot take
// is refused (`recusa` names customer and title) and no line is made.
struct LinhasRemessa {
    QStringList linhas;
    int quantidade = 0;
    vk::Decimal soma;
    QStringList progresso; // the lines of "Detalhes do Processo"
    QString recusa;
};
LinhasRemessa GerarBancoDoBrasil_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                                         const QDateTime& agora);

// Writes the lines whole (each ending CR LF, single bytes of the Windows code page): beside,
// then renamed over `caminho` (a Windows-style path of the settings). Empty answer: written;
// else the message for the user and no file was left.
QString GravaArquivoRemessa(const QString& caminho, const QStringList& linhas);

// The remittance button's work for the chosen bank: the slips of the open remittance (or, in
// resend mode, of the remittance `ctx.Chave_Remessa`), the bank's writer, the file, and in
// normal mode the remittance closed with its count and sum in one commit after the file stands.
struct ResultadoRemessa {
    bool gravado = false;
    int quantidade = 0;
    vk::Decimal soma;
    QStringList progresso;
    // The message for the user: "Não há boletos para enviar remessa", a refused slip, a file
    // not written, a bank with no writer here, or "Exportação de remessa concluida.".
    QString mensagem;
    // The fault list of the slips left out of the file (Sicredi's payer check).
    QStringList faltas;
};
// The banks after Banco do Brasil are sent by ExportaRemessaDoBanco (RemessaBancos.h); `nfe`
// gives it the CEP table. A remittance holding a slip whose title gets none (its invoice no
// sale: not authorised, cancelled, denied; TitulosSemBoleto, read from `modulos`) is not
// written, naming each such slip, so the bank never charges what was not sold.
ResultadoRemessa ExportaRemessa(const Contexto& modulos, const ContextoBanco& ctx, int numeroRemessa, bool remessaNova,
                                const QDateTime& agora = QDateTime::currentDateTime(), TdtmNFE* nfe = nullptr);

} // namespace vk::boletos
