#pragma once
// The after-sale documents of a counter credit sale without widgets: the texts of the promissory
// note for the amount financed (due date in figures and in words, the amount and its words cut
// into the note's two lines).
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

namespace vk::frente {

struct TextosNotaPromissoria {
    QString lblDia, lblMes, lblAno; // the due date over the blanks of "Vencimento"
    QString lblDiaExtenso;          // "Aos 10 dias do mes de Maio do ano de Dois Mil Vinte e Quatro "
    QString lblValor;               // "250,00"
    QString lblExtenso1, lblExtenso2; // the words with their " *" filler: characters 1-80 and 81-160
};

// "Janeiro" to "Dezembro"; empty outside 1..12.
QString nomeDoMes(int mes);

// The note of `valor` due on `vencimento`; amounts written with the given decimal sign.
TextosNotaPromissoria textosNotaPromissoria(const vk::Decimal& valor, const QDate& vencimento,
                                            QChar separadorDecimal = QLatin1Char(','));

} // namespace vk::frente
