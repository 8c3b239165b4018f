// The mechanics' commission report against lines written by hand from its column tables: a
// mechanic in two slots of one order, the stock marker slot never counted, three lines of 33.33
// at 10 % (9,99 per line rounding, 10,00 in the department model's database sum), the status and
// product filters, a page break repeating the heading, the sheet rows, the filter lines with
// bound values, and the window's boxes refusing bad input.
#include "RelatorioFixture.h"

#include <core/frmRdp.h>
#include <service/MrgMecanico.h>
#include <service/RelatorioComissao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using namespace vk::os;
using vk::test::Linha;
using vk::test::u;

class RelatorioComissao : public vk::test::RelatorioFixture {
protected:
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(u("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'ANA')"));
        sql(u("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (2, 'BETO')"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (10, 'FREIOS')"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (20, 'MOTOR')"));
        sql(u("UPDATE MERCADORIAS SET NOM_MER = 'PASTILHA', DEP_MER = 10 WHERE COD_RED = 1"));
        sql(u("UPDATE MERCADORIAS SET NOM_MER = 'FILTRO', DEP_MER = 20 WHERE COD_RED = 2"));
        // Ana fills slots 1 and 2 of order 100; slot 3 holds the stock marker (-1 / -2).
        sql(u("INSERT INTO ORDEM_SERVICO (COD_ORD, DATA_ORD, NOM_CLI, PLA_VEI, STATUS_ORD, COD_MEC1, VLR_MEC1, COD_MEC2, VLR_MEC2, COD_MEC3, "
              "VLR_MEC3, COD_MEC4, VLR_MEC4) VALUES (100, '2026-12-01', 'JOAO DA SILVA', 'ABC1234', 4, 1, 50, 1, 25.5, -1, -2, 2, 10)"));
        sql(u("INSERT INTO ORDEM_SERVICO (COD_ORD, DATA_ORD, NOM_CLI, PLA_VEI, STATUS_ORD, COD_MEC1, VLR_MEC1) "
              "VALUES (101, '2026-12-05', 'MARIA ROSA', 'XYZ9876', 1, 2, 40)"));
        for (int i = 1; i <= 3; ++i) item(100, i, 1, QStringLiteral("33.33"), QStringLiteral("10"), 1);
        item(101, 4, 2, QStringLiteral("100"), QStringLiteral("5"), 2);
        sql(u("INSERT INTO SERVICO_ORDEM (COD_ORD, CONTROL, DES_SER, SUB_TOT, DATA_LAN, COD_MEC, COM_MEC) "
              "VALUES (100, 1, 'TROCA DE OLEO', 80, '2026-12-01', 1, 10)"));
        sql(u("INSERT INTO SERVICO_ORDEM (COD_ORD, CONTROL, DES_SER, SUB_TOT, DATA_LAN, COD_MEC, COM_MEC) "
              "VALUES (101, 2, 'ALINHAMENTO', 60, '2026-12-05', 2, 10)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void item(int ordem, int control, int produto, const QString& subtotal, const QString& comissao, int mecanico)
    {
        sql(u("INSERT INTO ITENS_ORDEM (COD_ORD, CONTROL, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN, COD_MEC, COM_MEC) "
              "VALUES (:o, :c, :p, 1, :s, :s, (SELECT DATA_ORD FROM ORDEM_SERVICO WHERE COD_ORD = :o), :m, :cm)"),
            {{u("o"), ordem}, {u("c"), control}, {u("p"), produto}, {u("s"), subtotal}, {u("m"), mecanico}, {u("cm"), comissao}});
    }
    QList<QStringList> imprime(ModeloComissao m, const FiltrosComissao& f, bool assistencia = false)
    {
        dialogs.reject(); // the preview
        imprimeComissao(rdp, *aplicativo, m, f, assistencia, QDate(2026, 12, 15));
        EXPECT_EQ(dialogs.pending(), 0);
        return paginas();
    }
};

TEST_F(RelatorioComissao, TheLabourReportCountsEverySlotOfTheMechanic)
{
    const QList<QStringList> p = imprime(ModeloComissao::Relatorio, {});
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(u("Serviços de Mecânico"))) << p[0][0].toStdString();
    const QString traco80(80, QLatin1Char('-'));
    auto ordem = [](const char* n, const char* d, const char* placa, const char* cli, const char* v) -> QString {
        return Linha().d(7, u(n)).e(10, u(d)).e(22, u(placa)).e(35, u(cli)).d(79, u(v));
    };
    confere(p[0], 6, {
        Linha().e(22, u("Placa")).d(10, u("Nro.Ordem")).e(13, u("Emissao")).e(35, u("Cliente")),
        traco80,
        u("->  Mecânico: 1 ANA"),
        ordem("100", "01/12/2026", "ABC1234", "JOAO DA SILVA", "75,50"),
        Linha().d(79, QString(30, QLatin1Char('-'))),
        Linha().d(79, u("Total: 75,50")),
        traco80,
        u("->  Mecânico: 2 BETO"),
        ordem("100", "01/12/2026", "ABC1234", "JOAO DA SILVA", "10,00"),
        ordem("101", "05/12/2026", "XYZ9876", "MARIA ROSA", "40,00"),
        Linha().d(79, QString(30, QLatin1Char('-'))),
        Linha().d(79, u("Total: 50,00")),
        QString(),
        Linha().d(79, u("Total Final: 125,50")),
    });

    // Billed orders only, by code, technicians (no plate), as the totals' sheet.
    FiltrosComissao f;
    f.status = QList<int>{4};
    f.porNome = false;
    QList<QStringList> linhas;
    imprimeComissao(rdp, *aplicativo, ModeloComissao::Totalizador, f, true, QDate(2026, 12, 15), [&](const QStringList& l) { linhas << l; });
    EXPECT_EQ(linhas, (QList<QStringList>{{u("Mecanico"), u("A"), u("Total"), u("A")},
                                          {u("ANA"), u("A"), u("75.50"), u("N")},
                                          {u("BETO"), u("A"), u("10.00"), u("N")}}));
    // A mechanic without any amount prints nothing, nor a zero final total.
    f.status = QList<int>{2};
    const QList<QStringList> vazio = imprime(ModeloComissao::Relatorio, f);
    EXPECT_EQ(vazio[0][6], QString()); // under the heading: nothing
    EXPECT_EQ(vazio[0][7], QString());
}

TEST_F(RelatorioComissao, CommissionsRoundedPerLineAndTheDepartmentsDatabaseSum)
{
    const QString regua(135, QLatin1Char('-')), traco80(80, QLatin1Char('-'));
    QList<QStringList> p = imprime(ModeloComissao::Mercadorias, {});
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(u("Comissão de Mecânico")));
    const QString pastilha = Linha().d(10, u("100")).e(13, u("01/12/2026")).e(25, u("ABC1234")).e(40, u("1 PASTILHA")).d(110, u("R$ 33,33"))
                                 .d(120, u("10,00")).d(134, u("R$ 3,33"));
    confere(p[0], 6, {
        Linha().e(25, u("Placa")).d(10, u("Nro.Ordem")).e(13, u("Emissao")).e(40, u("Produto")).d(110, u("Sub Total")).d(120, u("%"))
            .d(134, u("Comissão")),
        regua,
        u("Mecânico: 1 ANA"),
        traco80,
        pastilha, pastilha, pastilha,
        Linha().d(90, u("Total Comissão:")).d(110, u("R$ 99,99")).d(134, u("R$ 9,99")),
        regua,
        u("Mecânico: 2 BETO"),
        traco80,
        Linha().d(10, u("101")).e(13, u("05/12/2026")).e(25, u("XYZ9876")).e(40, u("2 FILTRO")).d(110, u("R$ 100,00")).d(120, u("5,00"))
            .d(134, u("R$ 5,00")),
        Linha().d(90, u("Total Comissão:")).d(110, u("R$ 100,00")).d(134, u("R$ 5,00")),
        regua,
        Linha().d(90, u("Total Final das Comissões:")).d(110, u("199,99")).d(134, u("R$ 14,99")),
    });

    FiltrosComissao ana;
    ana.mecanico = 1;
    ana.status = QList<int>{4}; // the department model leaves the status out
    p = imprime(ModeloComissao::Departamentos, ana);
    confere(p[0], 6, {
        Linha().e(15, u("Departamento")).d(110, u("Valor")).d(134, u("Comissão")),
        regua,
        u("Mecânico: 1 ANA"),
        traco80,
        Linha().d(15, u("10")).e(20, u("FREIOS")).d(110, u("R$ 99,99")).d(134, u("R$ 10,00")),
        Linha().e(20, u("Total técnico: ")).d(110, u("R$ 99,99")).d(134, u("R$ 10,00")),
        regua,
        Linha().e(20, u("Total Final: ")).d(110, u("R$ 99,99")).d(134, u("R$ 10,00")),
    });

    // Labour of the technicians (no plate column).
    p = imprime(ModeloComissao::MaoDeObra, ana, true);
    EXPECT_TRUE(p[0][0].contains(u("Comissão de Técnico")));
    confere(p[0], 6, {
        Linha().d(10, u("Nro.Ordem")).e(13, u("Data")).e(40, u("Descrição")).d(110, u("Valor Mão de Obra")).d(120, u("%")).d(134, u("Comissão")),
        regua,
        u("Técnico: 1 ANA"),
        traco80,
        Linha().d(10, u("100")).e(13, u("01/12/2026")).e(40, u("TROCA DE OLEO")).d(110, u("R$ 80,00")).d(120, u("10,00")).d(134, u("R$ 8,00")),
        Linha().d(90, u("Total Comissão:")).d(110, u("R$ 80,00")).d(134, u("R$ 8,00")),
    });

    // The revenue of products and services, with its sheet rows.
    QList<QStringList> linhas;
    imprimeComissao(rdp, *aplicativo, ModeloComissao::Lucratividade, ana, false, QDate(2026, 12, 15), [&](const QStringList& l) { linhas << l; });
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[1], (QStringList{u("ANA"), u("A"), u("100"), u("A"), u("01/12/2026"), u("A"), u("PASTILHA"), u("A"), u("33.33"), u("N")}));
    EXPECT_EQ(linhas[4], (QStringList{u("ANA"), u("A"), u("100"), u("A"), u("01/12/2026"), u("A"), u("TROCA DE OLEO"), u("A"), u("80.00"), u("N")}));
    EXPECT_EQ(linhas[5], (QStringList{QString(), u("A"), u("Total:"), u("A"), u("Serv.: 80,00"), u("A"), u("Prod.: 99,99"), u("A"), u("179.99"), u("N")}));
    p = imprime(ModeloComissao::Lucratividade, ana);
    EXPECT_EQ(p[0][13], QString(Linha().d(80, u("Total:")).d(100, u("Serv.: 80,00")).d(120, u("Prod.: 99,99")).d(134, u("179,99"))));
}

TEST_F(RelatorioComissao, FiltersAndAPageBreakRepeatingTheHeading)
{
    // The product range keeps Beto's filter line only.
    FiltrosComissao f;
    f.produtos = std::pair{2, 2};
    QList<QStringList> p = imprime(ModeloComissao::Mercadorias, f);
    EXPECT_EQ(p[0][7], u("Mecânico: 2 BETO"));
    // A ticked status box with no status ticked adds nothing.
    f = {};
    f.status = QList<int>{};
    f.ordens = std::pair{101, 200};
    p = imprime(ModeloComissao::MaoDeObra, f);
    EXPECT_EQ(p[0][7], u("Mecânico: 2 BETO"));
    EXPECT_TRUE(p[0][9].contains(u("ALINHAMENTO")));

    // Sixty lines of Ana: the heading again at line 6 of page 2.
    for (int i = 10; i < 70; ++i) item(100, i, 1, QStringLiteral("1"), QStringLiteral("10"), 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    aplicativo->dtmConectBancoMrg(false); // the report connection reads as of its connection, as the menu item opens it
    f = {};
    f.mecanico = 1;
    p = imprime(ModeloComissao::Mercadorias, f);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0][5], p[1][5]);
    EXPECT_EQ(p[1][6], QString(135, QLatin1Char('-')));
    EXPECT_TRUE(p[0][60].startsWith(Linha().d(10, u("100")))) << p[0][60].toStdString();
    EXPECT_TRUE(p[1][7].startsWith(Linha().d(10, u("100")))) << p[1][7].toStdString();
    EXPECT_EQ(p[1][7 + 63 - 52], QString(Linha().d(90, u("Total Comissão:")).d(110, u("R$ 159,99")).d(134, u("R$ 15,99"))));

    // The lines each filter writes, values bound, never typed into the text.
    FiltrosComissao todos;
    todos.datas = std::pair{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    todos.ordens = std::pair{1, 500};
    todos.produtos = std::pair{1, 2};
    todos.mecanico = 1;
    todos.status = QList<int>{1, 4};
    QVariantMap par;
    QStringList l = linhasItens(todos, par);
    EXPECT_EQ(l[6], u("and (i.Cod_Ord >= :ord1) and (i.Cod_Ord <= :ord2)"));
    EXPECT_EQ(l[7], u("and (i.Data_lan >= :dat1) and (i.Data_lan <= :dat2)"));
    EXPECT_EQ(l[8], u("and (i.Cod_mer >= :mer1) and (i.Cod_mer <= :mer2)"));
    EXPECT_EQ(l[9], u(" and ((o.Status_ord=1) or (o.Status_ord=4))"));
    EXPECT_EQ(par.size(), 6);
    par.clear();
    l = linhasOrdens(todos, par);
    EXPECT_EQ(l[5], u("and (Cod_Ord >= :ord1) and (Cod_Ord <= :ord2)"));
    EXPECT_EQ(l[7], u(" and ((Status_ord=1) or (Status_ord=4))"));
    par.clear();
    EXPECT_EQ(linhasMecanicos(todos, par)[4], u("and (Cod_Mec = :mec)"));
    par.clear();
    l = linhasDepartamentos(todos, 1, par);
    EXPECT_EQ(l[7], u("AND (I.cod_mec = :mec)"));
    EXPECT_EQ(l[21], u("and (i.Data_lan >= :dat1) and (i.Data_lan <= :dat2)"));
    FiltrosComissao semData = todos;
    semData.datas.reset();
    par.clear();
    l = linhasDepartamentos(semData, 1, par);
    EXPECT_TRUE(l[9].isEmpty());
    EXPECT_TRUE(l[21].isEmpty());
    EXPECT_TRUE(clausulaStatus({}, u("o.Status_ord")).isEmpty());
}

TEST_F(RelatorioComissao, TheWindowRefusesBadInput)
{
    TMrgMecanico w(ctx());
    w.show();
    struct {
        QCheckBox* chk;
        QLineEdit* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {w.chkData, w.edtData1, "31/02/2026", "Data inválida."},
        {w.chkData, w.edtData2, "45/13/2026", "Data inválida."},
        {w.chkData, w.edtData1, "", "Data inválida."},
        {w.chkNro, w.edtNro1, "abc", "Valor inválido."},
        {w.chkNro, w.edtNro2, "-1", "Valor inválido."},
        {w.chkNro, w.edtNro1, "", "Valor inválido."},
        {w.chkNro, w.edtNro2, "1.5", "Valor inválido."},
        {w.chkProd, w.edtCod1, "1) or (1=1", "Valor inválido."},
        {w.chkProd, w.edtCod2, "+7", "Valor inválido."},
        {w.chkProd, w.edtCod2, "1e3", "Valor inválido."},
    };
    for (const auto& c : casos) {
        c.chk->setChecked(true);
        for (QLineEdit* e : {w.edtNro1, w.edtNro2, w.edtCod1, w.edtCod2}) e->setText(u("1"));
        for (QLineEdit* e : {w.edtData1, w.edtData2}) e->setText(u("01/12/2026"));
        c.campo->setText(QLatin1String(c.texto));
        dialogs.expect(u(c.mensagem)).click(u("Fechar"));
        FiltrosComissao f;
        EXPECT_FALSE(w.FazFiltros(f)) << c.texto;
        EXPECT_EQ(w.focusWidget(), c.campo) << c.texto;
        c.chk->setChecked(false);
    }
    w.chkNMecanico->setChecked(true);
    dialogs.expect(u("Valor inválido.")).click(u("Fechar"));
    FiltrosComissao f;
    EXPECT_FALSE(w.FazFiltros(f));
    w.edtMec1->setCurrentIndex(w.edtMec1->findData(2));

    // The status list: status 1 ticked; the department model hides and unticks it.
    w.chkStatus->setChecked(true);
    w.edtStatus->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(w.FazFiltros(f));
    EXPECT_EQ(f.mecanico, 2);
    EXPECT_EQ(f.status, (QList<int>{1}));
    w.rdComissaoDep->setChecked(true);
    EXPECT_FALSE(w.chkStatus->isVisible());
    EXPECT_FALSE(w.chkStatus->isChecked());
    w.rdComMao->setChecked(true);
    EXPECT_TRUE(w.chkStatus->isVisible());

    // Printing from the window: Beto's labour on his quotation only.
    w.chkStatus->setChecked(true);
    w.ModeloRelatorio->setChecked(true);
    dialogs.reject();
    ASSERT_TRUE(w.btnImprimirClick());
    const QList<QStringList> p = paginas();
    EXPECT_EQ(p[0][7], u("->  Mecânico: 2 BETO"));
    EXPECT_TRUE(p[0][8].startsWith(Linha().d(7, u("101")))) << p[0][8].toStdString();
    EXPECT_EQ(p[0][9], QString(Linha().d(79, QString(30, QLatin1Char('-')))));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
