#pragma once
// The tax authority's public CT-e 4.00 and MDF-e 3.00 layouts (tests/fiscal/schemas, copied beside
// the test programs), and the access key of a CT-e or MDF-e checked part by part against them:
// 44 digits, the state, year and month, the emitter's CNPJ, the model, series, number, emission
// kind, code and check digit each against its field, the digit by this test's own modulus 11.
#include "ChavesTeste.h"

#include "../support/EsquemaCampos.h"

#include <QCoreApplication>
#include <QDate>

namespace vk::test::cte {

inline vk::test::EsquemaCampos& esquemaCte()
{
    static vk::test::EsquemaCampos e(QCoreApplication::applicationDirPath() + QStringLiteral("/schemas_cte"),
                                     {QStringLiteral("cte_v4.00.xsd"), QStringLiteral("cteTiposBasico_v4.00.xsd"),
                                      QStringLiteral("tiposGeralCTe_v4.00.xsd"), QStringLiteral("cteModalRodoviario_v4.00.xsd"),
                                      QStringLiteral("DFeTiposBasicos_v1.00.xsd")});
    return e;
}

inline vk::test::EsquemaCampos& esquemaMdfe()
{
    static vk::test::EsquemaCampos e(QCoreApplication::applicationDirPath() + QStringLiteral("/schemas_mdfe"),
                                     {QStringLiteral("mdfe_v3.00.xsd"), QStringLiteral("mdfeTiposBasico_v3.00.xsd"),
                                      QStringLiteral("tiposGeralMDFe_v3.00.xsd"), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")});
    return e;
}

// Empty when the key is a CT-e's (or an MDF-e's) the authority takes; else each part that is not.
inline QString confereChave(const QString& chave, bool mdfe = false)
{
    vk::test::EsquemaCampos& e = mdfe ? esquemaMdfe() : esquemaCte();
    const QString raiz = mdfe ? QStringLiteral("MDFe/infMDFe") : QStringLiteral("CTe/infCte");
    QStringList erros;
    const auto campo = [&](const char* caminho, const QString& valor) {
        const QString r = e.confere(raiz + QLatin1Char('/') + QLatin1String(caminho), valor);
        if (!r.isEmpty()) erros << r;
    };
    campo("@Id", (mdfe ? QStringLiteral("MDFe") : QStringLiteral("CTe")) + chave);
    if (chave.size() != 44) return erros.join(QLatin1Char('\n'));
    // A leading zero belongs to the key, not to the field.
    const auto numero = [](const QString& t) { return QString::number(t.toLongLong()); };
    campo("ide/cUF", chave.mid(0, 2));
    if (!QDate(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1).isValid()) erros << QStringLiteral("ano e mês ") + chave.mid(2, 4);
    campo("emit/CNPJ", chave.mid(6, 14));
    if (!vk::test::nfe::cnpjValido(chave.mid(6, 14))) erros << QStringLiteral("CNPJ ") + chave.mid(6, 14);
    campo("ide/mod", chave.mid(20, 2));
    campo("ide/serie", numero(chave.mid(22, 3)));
    campo(mdfe ? "ide/nMDF" : "ide/nCT", numero(chave.mid(25, 9)));
    campo("ide/tpEmis", chave.mid(34, 1));
    campo(mdfe ? "ide/cMDF" : "ide/cCT", chave.mid(35, 8));
    campo("ide/cDV", chave.mid(43, 1));
    if (!vk::test::nfe::chaveValida(chave)) erros << QStringLiteral("dígito ") + chave.right(1);
    return erros.join(QLatin1Char('\n'));
}

} // namespace vk::test::cte
