/*
 * Builds one fixed-width remittance line from a table of fields, and throws RegistroInvalido
 * instead of returning a line with something out of place. MontaRegistro walks the fields once, in
 * order, forming each one's text by its kind and checking it before it is appended. The
 * exception's text names the positions at fault and can be shown to the user.
 */
#include "RegistroCnab.h"

#include "RemessaCnab.h"

namespace vk::boletos::cnab {

namespace {

std::string naoCabe(int de, int ate)
{
    return QStringLiteral("Um valor não cabe nas posições %1 a %2 do registro de remessa. O arquivo de remessa não foi gerado.")
        .arg(de)
        .arg(ate)
        .toStdString();
}

std::string foraDoConjunto(int de, int ate)
{
    return QStringLiteral("O valor das posições %1 a %2 do registro de remessa tem um caractere que o banco não aceita. "
                          "O arquivo de remessa não foi gerado.")
        .arg(de)
        .arg(ate)
        .toStdString();
}

} // namespace

QString MontaRegistro(int largura, const std::vector<Campo>& campos)
{
    QString linha;
    linha.reserve(largura);
    int proxima = 1;
    for (const Campo& c : campos) {
        const int w = c.ate - c.de + 1;
        // Fields must touch: after one ending at 17 the next has to start at 18, so gaps, overlaps
        // and reversed positions all stop here.
        if (c.de != proxima || w <= 0) throw RegistroInvalido(naoCabe(c.de, c.ate));
        QString v;
        switch (c.tipo) {
        case Tipo::Constante:
            if (c.conteudo.size() != w) throw RegistroInvalido(naoCabe(c.de, c.ate));
            // A code as it stands: printable ASCII, the banks' character set.
            for (const QChar ch : c.conteudo)
                if (ch.unicode() < 32 || ch.unicode() > 126) throw RegistroInvalido(foraDoConjunto(c.de, c.ate));
            v = c.conteudo;
            break;
        case Tipo::Numero: {
            // Digits only, and no significant digit lost: a code cut to the field would reach
            // another account or slip.
            for (const QChar ch : c.conteudo)
                if (ch.unicode() < '0' || ch.unicode() > '9') throw RegistroInvalido(naoCabe(c.de, c.ate));
            // Leading zeros do not count against the width: "000123" fits a field of 4 and becomes
            // "0123", while "12345" is refused.
            int zeros = 0;
            while (zeros < c.conteudo.size() && c.conteudo.at(zeros) == QLatin1Char('0')) ++zeros;
            if (c.conteudo.size() - zeros > w) throw RegistroInvalido(naoCabe(c.de, c.ate));
            v = (QString(w, QLatin1Char('0')) + c.conteudo).right(w);
            break;
        }
        case Tipo::Texto: v = PreparaString(c.conteudo, w); break;
        case Tipo::Brancos: v = QString(w, QLatin1Char(' ')); break;
        case Tipo::Zeros: v = QString(w, QLatin1Char('0')); break;
        }
        linha += v;
        proxima = c.ate + 1;
    }
    // After the last field `proxima` must stand one past the width, 241 for a line of 240.
    if (proxima != largura + 1) throw RegistroInvalido(naoCabe(1, largura));
    return linha;
}

} // namespace vk::boletos::cnab
