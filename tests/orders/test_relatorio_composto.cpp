// The composite-product report of an approval, as the printer receives it, against lines
// written by hand: stock 10 with 4 here and 3 in another approval leaves 3; stock 7 leaves 0 and
// lists the component once among the shortages; a formula of 0 uses none; a product that is not
// composite prints its line alone.
#include "CondicionalFixture.h"

#include <core/frmRdp.h>
#include <sales/orders/RelatorioComposto.h>

#include <QDir>

namespace {

using namespace vk::literals;

class RelatorioComposto : public vk::test::CondicionalFixture {
protected:
    void SetUp() override
    {
        CondicionalFixture::SetUp();
        if (HasFatalFailure()) return;
        // C (5) is made of one K (6) per unit; D (7) of K with a formula of 0.
        for (const auto& [c, nome] : {std::pair{5, "CESTA"}, {6, "KIT"}, {7, "DUPLA"}})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, UNI_MER, VLR_VEN, QTD_EST, EST_PED_COM) "
                               "VALUES (:c, :b, :n, :n, 'UN', 10, 10, 0)"),
                {{"c", c}, {"b", QStringLiteral("78900%1").arg(c)}, {"n", QLatin1String(nome)}});
        sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (5, 6, 1, 1)"));
        sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (7, 6, 1, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QStringList relatorio(int pacote)
    {
        TfrmRdp r;
        r.arquivoImpressao = QDir(folder()).filePath(QStringLiteral("composto.pdf"));
        vk::condicional::imprimeComposto(r, *aplicativo, configGeral, pacote, false);
        QStringList l;
        // Each line as it reaches the printer, without the blanks that pad it to the right.
        for (QString s : QString::fromLatin1(r.textoImpressora(false)).split(QLatin1Char('\n'))) {
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            l << s;
        }
        return l;
    }
    // A line of the report: texts at their columns ("E" starting at it, "D" ending at it).
    static QString linha(std::initializer_list<std::tuple<int, QString, char>> partes)
    {
        QString l;
        for (const auto& [coluna, t, lado] : partes) {
            const int inicio = lado == 'D' ? coluna - int(t.size()) : coluna - 1;
            l = l.leftJustified(inicio, QLatin1Char(' ')) + t;
        }
        return l;
    }
};

TEST_F(RelatorioComposto, EachComponentWithItsBalanceAndTheShortagesOnce)
{
    grava(documento(false, {item(5, 3_dec, 10_dec)}, 8)); // another customer's open approval holds 3 C
    const int n = grava(documento(false, {item(5, 4_dec, 10_dec), item(7, 2_dec, 10_dec), item(1, 1_dec, 10_dec)}));
    const QStringList saldo3 = relatorio(n);
    const QString cesta = linha({{1, "5 - 789005 - CESTA -", 'E'}, {130, "4", 'D'}, {132, "UN", 'E'}});
    const QString k = linha({{5, "->6 - KIT", 'E'}, {65, "10", 'D'}, {75, "4", 'D'}, {95, "3", 'D'}, {110, "0", 'D'}, {125, "3", 'D'}, {127, "UN", 'E'}});
    // D's formula of 0 uses none of K: the approvals' 7 C (3 there, 4 here) all count as others.
    const QString kDupla = linha({{5, "->6 - KIT", 'E'}, {65, "10", 'D'}, {75, "0", 'D'}, {95, "7", 'D'}, {110, "0", 'D'}, {125, "3", 'D'}, {127, "UN", 'E'}});
    // The same line counted out: K at 5, 10 ending at 65, 4 at 75, 3 at 95, 0 at 110, 3 at 125, UN at 127.
    EXPECT_EQ(k, QStringLiteral("    ->6 - KIT") + QString(50, QLatin1Char(' ')) + QStringLiteral("10") + QString(9, QLatin1Char(' ')) + QStringLiteral("4") +
                     QString(19, QLatin1Char(' ')) + QStringLiteral("3") + QString(14, QLatin1Char(' ')) + QStringLiteral("0") +
                     QString(14, QLatin1Char(' ')) + QStringLiteral("3 UN"));
    const QString emissao = QStringLiteral("Emissao: %1  - Numero: %2").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))).arg(n);
    for (const QString& esperada : {linha({{130, emissao, 'D'}}), cesta, k, kDupla,
                                    linha({{1, "1 - 1 - CAMISA -", 'E'}, {130, "1", 'D'}, {132, "UN", 'E'}}),
                                    linha({{5, "Materia prima", 'E'}, {65, "Estoque(+)", 'D'}, {75, "venda(-)", 'D'}, {95, "outras vendas(-)", 'D'},
                                           {110, "Ped.compra(+)", 'D'}, {130, "Saldo estoque(=)", 'D'}})}) {
        EXPECT_TRUE(saldo3.contains(esperada)) << esperada.toStdString() << "\n" << saldo3.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(saldo3.join(QLatin1Char('\n')).contains(QStringLiteral("Materia prima em falta")));

    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 7 WHERE COD_RED = 6"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QStringList saldo0 = relatorio(n);
    EXPECT_TRUE(saldo0.contains(linha({{5, "->6 - KIT", 'E'}, {65, "7", 'D'}, {75, "4", 'D'}, {95, "3", 'D'}, {110, "0", 'D'}, {125, "0", 'D'}, {127, "UN", 'E'}})))
        << saldo0.join(QLatin1Char('\n')).toStdString();
    const int falta = int(saldo0.indexOf(QStringLiteral("Materia prima em falta")));
    ASSERT_GT(falta, 0);
    EXPECT_EQ(saldo0.value(falta + 1), linha({{5, "6 - KIT", 'E'}, {95, "0", 'D'}, {97, "UN", 'E'}}));
    EXPECT_EQ(saldo0.mid(falta).filter(QStringLiteral("6 - KIT")).size(), 1) << "K is used by two items and listed once";
}

} // namespace
