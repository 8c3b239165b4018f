#pragma once
// The remittance writers of the banks after Banco do Brasil, each a table of records over the
// frame's formatting (RegistroCnab.h), and the send of their files: the name of the day of
// writing where the bank names it so, the file written whole, and in normal mode the remittance
// closed (Sicredi: its sent slips marked, its refused ones moved to a new open remittance) in
// one operation after the file stands. A file the closing could not follow is taken back, so
// no file is left without its remittance closed, nor a remittance closed without its file.
#include "RegistroCnab.h"
#include "RemessaCnab.h"

#include <map>
#include <set>

class TdtmNFE;

namespace vk::boletos {

// Caixa CNAB 240, SIGCB or SICOB by the wallet's layout.
LinhasRemessa GerarCEF_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                               const QDateTime& agora);

// Sicoob CNAB 240, with the slip's discount.
LinhasRemessa GerarSicoob_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                                  const QDateTime& agora);

// Itaú CNAB 240 or 400 by Cnab_Itau; `emails` the payers' e-mails (by COD_CLI) the 400
// drawer record carries.
LinhasRemessa GerarItau_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                                const std::map<int, QString>& emails = {});

// Banrisul CNAB 400 or 240 by Cnab_Banrisul.
LinhasRemessa GerarBanrisul(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora);

// The remittance folder ready for a file name: ended by the separator it is written with (a
// Windows folder, "C:\Remessa", takes "\"; a folder of this machine the platform's); an empty
// folder (the program's) stays empty.
QString PastaRemessaComSeparador(const QString& pasta);

// Sicredi CNAB 400 of the slips but the `recusados` (CHAVEBOLETO).
LinhasRemessa GerarSicredi(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                           const std::set<int>& recusados = {});
// Sicredi's month letter: "1" to "9", "O", "N", "D".
QString LetraDoMesSicredi(const QDate& dia);
// The day's first free Sicredi name in the folder: beneficiary code in 5 digits, month letter,
// day, ".CRM"; then ".RM2" to ".RM9". When all nine stand, `esgotado` is set and the last is
// answered.
NomeRemessa NomeArquivoSicredi(qint64 conta, const QString& pasta, const QDate& dia, bool* esgotado = nullptr);
// The fault-list lines of a Sicredi slip whose payer has a bad CPF or CNPJ, a CEP the CEP table
// does not know, or no address (with the three-blank line that ends its entry); empty when the
// payer is good.
QStringList FaltasDoPagadorSicredi(TdtmNFE& nfe, const BoletoRemessa& b);

// Bradesco CNAB 400, or a Cressol wallet's (own header or Bradesco's, Cressol's detail).
LinhasRemessa GerarBradesco_400_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                                    const QDateTime& agora);
// The day's first free Bradesco or Cressol name: "CB", day, month, 01 to 99, ".REM".
NomeRemessa NomeArquivoBradesco(const QString& pasta, const QDate& dia, bool* esgotado = nullptr);

// HSBC CNAB 400.
LinhasRemessa GerarHSBC_400_pos(const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora);
// The day's first free HSBC name: "scd", day, month, a letter ("a" to "z" without "w"), ".seq".
NomeRemessa NomeArquivoHSBC(const QString& pasta, const QDate& dia, bool* esgotado = nullptr);

// Santander CNAB 400, or 240 by Cnab_Santander; `transmissao240` the 15-character code of the
// 240 headers (setting SANT_COD_TRA240; empty: the first 15 of SANT_COD_TRA).
LinhasRemessa GerarSantander_400_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                                     const QString& transmissao240 = {});

// The name a new remittance of the bank gets when it is opened, where the bank names its files
// by rules of its own (Sicredi, Bradesco, Cressol, HSBC, Santander); false for the others.
bool NomeNaAbertura(int banco, const ContextoBanco& ctx, const QString& pasta, const QDate& hoje, int ultimo, NomeRemessa& nome);

// The send of a bank after Banco do Brasil (ExportaRemessa hands it on). `nfe` gives the CEP
// table Sicredi checks payers against.
ResultadoRemessa ExportaRemessaDoBanco(TdtmReceber& receber, const ContextoBanco& ctx, int numeroRemessa, bool remessaNova,
                                       const QDateTime& agora, TdtmNFE* nfe);

namespace remessa {

// Shared by the writers.
QString Documento(const BoletoRemessa& b); // NRO_TIT + "-" + NRO_PAR
QString E14(const QString& texto);          // left-aligned in 14, blank-filled or cut
QString Data8(const QDate& d);             // DDMMAAAA
QString Data6(const QDate& d);             // DDMMAA
QString Hora6(const QTime& t);             // HHMMSS
QString Centavos(const vk::Decimal& valor); // whole cents, digits only
// The interest per day in whole cents: juros (the rate x 100) x valor / divisor, rounded to
// the cent as the amount is (ArredondaCasas).
QString JurosDia(const QString& jurosCampo, const vk::Decimal& valor, int divisor = 100);
// "customer 12 (Ana), title 500-1", naming a slip in a message.
QString QuemDoBoleto(const BoletoRemessa& b);
bool NumeroAcimaDeZero(const QString& campo);
// The slip's discount as the banks register it: a fixed amount up to the due date (code "1",
// the date, the amount in cents), or code "0" with zeros when the slip has none.
struct DescontoBoleto {
    bool tem = false;
    QString codigo, data8, data6, centavos;
};
DescontoBoleto DescontoDe(const BoletoRemessa& b);
// FEBRABAN segment P 142-165: discount code, date and amount.
std::vector<cnab::Campo> Desconto240(const BoletoRemessa& b);
// The CNAB 400 detail's discount date (174-179) and amount (180-192).
std::vector<cnab::Campo> Desconto400(const BoletoRemessa& b);
// FEBRABAN segment P 118-141: interest code, date and amount (`centavos`, digits); an amount of
// zero writes the layout's "no interest" code "3" with zeros, never a rate of 0.00.
std::vector<cnab::Campo> Juros240(const QString& codigo, const QDate& desde, const QString& centavos);
// The CNAB 240 file trailer of one batch. The reconciliation count (30-35), numeric in the
// banks' layouts, is zeros, as the six characters after it.
QString TrailerArquivo240(const QString& banco, int registrosNoLote);

// The counters of the CNAB 240 skeleton while one file is written (one batch).
struct Esqueleto240 {
    int lote = 0, registrosNoLote = 0, sequencia = 0;
    QStringList linhas;
    void headerArquivo(const QString& l) { linhas << l; }
    void headerLote(const QString& l)
    {
        ++registrosNoLote;
        linhas << l;
    }
    // Counts the segment about to be made; answers its sequence in the batch.
    int proximoSegmento()
    {
        ++registrosNoLote;
        return ++sequencia;
    }
    // Counts the batch trailer; answers the records of the batch (itself included).
    int fechaLote() { return ++registrosNoLote; }
};

// Ends a CNAB 240 file of one batch: the batch trailer (its records, the slips, the collection
// totals as zeros from 30 to `fimDosZeros`, blanks after) and the file trailer; the lines go to `r`.
void FechaArquivo240(LinhasRemessa& r, Esqueleto240& e, const QString& banco, int titulos, int fimDosZeros);

} // namespace remessa

} // namespace vk::boletos
