/*
 * Turns the text of a printer list into rows and back, and picks from it the port and model code
 * for one computer. The lookup parses the text again on each call, so a changed list takes effect
 * at once. Writing and lookup both take the model code from the first two characters of the model
 * text.
 */
#include "ImpressorasPorComputador.h"

#include <base/frmfuncvkq.h>

namespace vk::config {

const QStringList& modelosImpressoraPc()
{
    static const QStringList m = {
        QStringLiteral("01 - Saida impressora generica ( com / lpt )"), QStringLiteral("10 - Saida spooler"),
        QStringLiteral("11 - Saida daruma ( dll/com )"), QStringLiteral("12 - Saida bematech ( dll/com )"),
        QStringLiteral("13 - Saida epson ( dll/com )")};
    return m;
}

const QStringList& portasImpressoraPc()
{
    // Built once, on the first call, and shared by later callers; the last entry is the empty
    // port.
    static const QStringList p = [] {
        QStringList l;
        for (int i = 1; i <= 9; ++i) l << QStringLiteral("COM%1").arg(i);
        l << QStringLiteral("<saida Spooler>");
        for (int i = 1; i <= 6; ++i) l << QStringLiteral("LPT%1").arg(i);
        l << QStringLiteral("USB") << QString();
        return l;
    }();
    return p;
}

std::vector<ImpressoraPc> leListaImpressoras(const QString& texto)
{
    std::vector<ImpressoraPc> r;
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& linha : t.split(QLatin1Char('\n'))) {
        // A blank line would name no computer and so serve every one: it is no row.
        if (linha.trimmed().isEmpty()) continue;
        const QStringList f = linha.split(QLatin1Char('^'));
        // Field 1, the model code, is skipped because the model text starts with it:
        // "CAIXA^12^COM1^12 - X^" gives CAIXA, "12 - X" and COM1.
        r.push_back({f.value(0), f.value(3), f.value(2)});
    }
    return r;
}

QString textoListaImpressoras(const std::vector<ImpressoraPc>& linhas)
{
    QStringList l;
    for (const ImpressoraPc& i : linhas)
        l << i.nomePc + QLatin1Char('^') + i.modelo.left(2) + QLatin1Char('^') + i.porta + QLatin1Char('^') + i.modelo
                 + QLatin1Char('^');
    return l.join(QStringLiteral("\r\n"));
}

QString saidaImpressao(const QString& saida, const QString& lista, const QString& computador)
{
    const QString valor = saida.toLower();
    if (valor != QLatin1String("config do pc")) return valor + QStringLiteral("^0");
    // The first fit wins, so a nameless row hides the rows after it.
    for (const ImpressoraPc& i : leListaImpressoras(lista))
        // A row without a name serves every computer.
        if (i.nomePc.isEmpty() || ContemTexto(i.nomePc, computador)) return i.porta + QLatin1Char('^') + i.modelo.left(2);
    return QStringLiteral("^");
}

QByteArray comandoCompactacao(const QString& edtCompactaNF)
{
    const int codigo = (QStringLiteral("0") + SoNumeros(edtCompactaNF.left(2))).toInt();
    if (codigo != 1) return {};
    // The NUL is appended by count because a plain C string would end before it.
    return QByteArray("\r\n\x1bM", 4) + QByteArray(1, '\0');
}

} // namespace vk::config
