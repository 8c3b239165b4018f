#pragma once
// The three codes of a bank slip: the bank's own number of the slip (nosso número), the 44-digit
// bar code and the 47-digit typeable line in its 54-character written form, by FEBRABAN's
// bank-slip rules and each bank's free field. A wrong digit makes a slip no bank takes, so a
// setting of the wrong length, a non-digit where a digit is weighed, a slip key too long for
// the bank's number or a value the bar code cannot hold refuse the slip with a message that
// names the setting or value: no code of another length is ever made.
#include "ContextoBanco.h"

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

namespace vk::boletos {

// ---- Check digits (digits only; weights run from the rightmost digit leftwards) ----
// Modulo 10, weights 2, 1: the typeable line's field digits, Banrisul's first NC digit and the
// Itaú DAC (its own routine gives the same digit).
int Modulo10(const QString& digitos);
// FEBRABAN's general digit of the bar code over its 43 other digits: weights 2..9, 11 - r;
// 0, 1, 10 and 11 give 1 (every bank's routine gives this digit).
int DigitoGeral(const QString& digitos43);
// Weights 2..9, 11 - r, 10 and 11 give 0: Caixa's nosso número and free field, Sicredi's
// nosso-número digit.
int Modulo11_CEF(const QString& digitos);
// Weights 2..9, r of 0 or 1 gives 0, else 11 - r: Sicredi's free-field digit.
int CalcDVCampoLivre_Sic(const QString& digitos);
// Weights 2..9; r = 10 gives 1, r of 0 or 1 gives 0, else 11 - r: Santander's nosso número.
int Modulo11_Santander(const QString& digitos);
// Weights 2..7; r = 1 gives "P", r = 0 gives "0", else 11 - r: Bradesco and Cressol.
QChar Modulo11_Bradesco(const QString& digitos);
// Weights 2..7; r of 0 or 1 gives 0, else 11 - r: HSBC's nosso número.
int Modulo11_HSBC(const QString& digitos);
// Weights 2..7 over the number and its first NC digit; r = 0 gives 0, r = 1 gives 99 (try
// again with the next first digit), else 11 - r: Banrisul's second NC digit.
int Modulo11_Ban(const QString& digitos, int d1);
// Banrisul's two NC digits of a number.
QString NC_Banrisul(const QString& digitos);
// Banco do Brasil's nosso-número digit (4- and 6-digit agreements): weights 9 down to 2 from
// the rightmost digit, the remainder itself, 10 giving "X".
QString DigitoNossoNumeroBB(const QString& digitos);
// Sicoob's nosso-número digit: weights 3, 1, 9, 7 from the left over 21 digits; r of 0 or 1
// gives 0, else 11 - r.
int calcula_digito_NN_sicoob(const QString& digitos21);

// The due-date factor: days since 7 October 1997, starting again at 1000 on 22 February 2025
// and every 9000 days after (14/10/2049 is 1000 again). Empty for no date or one before the
// base date.
QString Calc_fator_vencimento(const QDate& vencimento);
// The 10 digits of the value in cents, from the exact value; empty when it does not fit
// (above 99,999,999.99) or is negative.
QString ValorEmCentavos(const vk::Decimal& valor);
// The 54-character typeable line of a 44-digit bar code, and the bar code read back from a
// line (digits only; empty when the line is not 47 digits).
QString LinhaDigitavel(const QString& codBarras);
QString CodBarrasDaLinha(const QString& linha);

// The 3-digit modality of Santander's bar code of a wallet setting ("1", "5", "101"...); empty
// for a wallet the bank's bar code does not define.
QString CarteiraCodigoSantander(const QString& carteira);

struct CodigosBoleto {
    QString nossoNumero, codBarras, linhaDigitavel;
    QString recusa; // why the slip gets no codes (empty: made)
    bool valido() const { return recusa.isEmpty(); }
    // nosso número + "^" + bar code + "^" + line + "^", the form GerarNossoNumero answers.
    QString texto() const;
};

// The codes of a slip of the bank in the context: key (CHAVEBOLETO; Cressol: the range's
// number), bank number (133 is Cressol), value (with the fee) and due date. `hoje` gives
// Sicredi's year. A bank outside the ten gives three empty codes.
CodigosBoleto GerarNossoNumero(const ContextoBanco& ctx, qint64 chave, int banco, const vk::Decimal& valor,
                               const QDate& vencimento, const QDate& hoje = QDate::currentDate());

} // namespace vk::boletos
