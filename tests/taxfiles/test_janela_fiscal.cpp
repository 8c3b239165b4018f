// The generation window's EFD ICMS/IPI run: the two boxes of the previous month's credits take
// only amounts of at most 2 decimals (shown with 2), and a month generated through the whole
// window opens with the carry kept by the month before, a box above zero winning over it.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmClientes.h>
#include <taxfiles/sped/ExecucaoSped.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <platform/ui/TextGuard.h>
#include <tests/support/EntradasRuins.h>
#include <tests/support/EstruturaSped.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace vk::test;

namespace {

class JanelaFiscal : public FrameFixture {
protected:
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    static QString fotos()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
        QDir().mkpath(p);
        return p;
    }
    QString saida() const { return folder() + QStringLiteral("/saida/"); }
    // SPED FISCAL of March 2024, files in the test's folder.
    void marco(TFrmEFDGerarPisCofins& j)
    {
        j.edtMes->setCurrentIndex(2);
        j.edtAno->setValue(2024);
        j.rdSpedFiscal->setChecked(true);
        QDir().mkpath(saida());
        configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_PathFile1"), saida());
        // The accountant of 0100, which the file requires.
        configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_nomeCtb"), QStringLiteral("MARIA CONTADORA"));
        configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_CpfCtb"), QStringLiteral("52998224725"));
        configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_CrcCtb"), QStringLiteral("1SP123456"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, texto);
        emit e->editingFinished();
    }
    // The file the run wrote (the only EFD ICMS/IPI file of the folder).
    QByteArray arquivo() const
    {
        const QStringList f = QDir(saida()).entryList({QStringLiteral("Efd_Fiscal_Pva_*.txt")}, QDir::Files);
        return f.size() == 1 ? le(saida() + f[0]) : QByteArray();
    }
    static QString campoE110(const QByteArray& dados, int n)
    {
        for (const QString& l : linhasDe(dados))
            if (l.startsWith(QLatin1String("|E110|"))) return l.split(QLatin1Char('|')).value(n);
        return QStringLiteral("sem E110");
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

TEST_F(JanelaFiscal, TheCreditBoxesTakeOnlyAmountsOfTwoDecimals)
{
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    j.resize(1366, 768);
    j.show();
    EXPECT_EQ(vk::ui::fieldNameOf(j.edtVlrCredIcms), QString::fromUtf8("Valor credor de ICMS do mês anterior"));
    EXPECT_EQ(vk::ui::fieldNameOf(j.edtVlrCredIcmsSt), QString::fromUtf8("Valor credor de ICMS-ST do mês anterior"));
    // What is typed, what the box shows once left, and whether a run is refused for it.
    const struct {
        const char *digitado, *mostrado;
        bool recusado;
    } casos[] = {
        {"17.5", "17,50", false},      {"17,5", "17,50", false},  {"1.523,4", "1.523,40", false}, {"0", "0,00", false},
        {"", "", false},               {"abc", "", false},        {"-5", "5,00", false},          {"12a,3", "12,30", false},
        {"17,505", "17,505", true},    {"1,2,3", "1,23", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        digita(j.edtVlrCredIcms, QString::fromUtf8(c.digitado));
        EXPECT_EQ(j.edtVlrCredIcms->text(), QString::fromUtf8(c.mostrado));
    }
    // A pasted text the box could not refuse as typed is refused when the run starts: nothing runs.
    for (const char* colado : {"12a", "-3,00", "17,505", "1e3"}) {
        SCOPED_TRACE(colado);
        j.edtVlrCredIcmsSt->setText(QString::fromLatin1(colado));
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("Valor credor de ICMS-ST do mês anterior: informe um valor positivo com até 2 casas decimais"))
            .click(QStringLiteral("Fechar"));
        j.gera();
        EXPECT_EQ(j.escritor(), nullptr);
        EXPECT_TRUE(j.btnGerar->isEnabled());
    }
    j.edtVlrCredIcmsSt->clear();
    const ResultadoCaixas r = colaEmTodas(j);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();

    digita(j.edtVlrCredIcms, QStringLiteral("17.5"));
    digita(j.edtVlrCredIcmsSt, QStringLiteral("1.523,4"));
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(j.edtVlrCredIcms), static_cast<QWidget*>(j.edtVlrCredIcmsSt),
                       static_cast<QWidget*>(j.btnGerar), static_cast<QWidget*>(j.memoRes)}) {
        const QRect area(w->mapTo(&j, QPoint(0, 0)), w->size());
        EXPECT_TRUE(j.rect().contains(area)) << w->objectName().toStdString();
    }
    EXPECT_TRUE(j.grab().save(fotos() + QStringLiteral("/FrmEFDGerarPisCofins_creditos.png")));
}

TEST_F(JanelaFiscal, MarchOpensWithFebruarysCarryUnlessABoxIsAboveZero)
{
    const QString cnpj = QStringLiteral("12.345.678/0001-90"); // the fixture's company
    const QString fevereiro = vk::sped::chaveCreditoAnterior(QDate(2024, 3, 1), cnpj);
    EXPECT_TRUE(fevereiro.startsWith(QLatin1String("022024"))) << fevereiro.toStdString();
    configGeral->Grava_Valor_Referencia(fevereiro, QStringLiteral("1523.4|20.5|0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString marcoChave = vk::sped::chaveCreditoDoMes(QDate(2024, 3, 1), cnpj);

    // The city's IBGE code of the company (the installation's table is not in the test) and its
    // state registration, which 0000 of EFD ICMS/IPI requires.
    BuscaCidade_IBGE = [](const QString&, const QString&, const QString&) { return QStringLiteral("4314902"); };
    gerencia->tblEmpresa.First();
    gerencia->tblEmpresa.Edit();
    gerencia->tblEmpresa.FieldByName(QStringLiteral("IE")).setValue(QStringLiteral("0960012349"));
    gerencia->tblEmpresa.Post();
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    // Empty boxes and boxes of 0: the carry of February; a box above 0 wins for its own credit.
    const struct {
        const char *icms, *st, *anterior, *carregado;
    } casos[] = {{"", "", "1523,4", "1523.4|20.5|0"}, {"0", "0,00", "1523,4", "1523.4|20.5|0"}, {"17,50", "", "17,5", "17.5|20.5|0"},
                  {"", "3,25", "1523,4", "1523.4|3.25|0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.icms) + " / " + c.st);
        j.edtVlrCredIcms->setText(QString::fromUtf8(c.icms));
        j.edtVlrCredIcmsSt->setText(QString::fromUtf8(c.st));
        j.gera();
        ASSERT_NE(j.escritor(), nullptr);
        EXPECT_TRUE(j.memoRes->toPlainText().contains(QStringLiteral("Arquivo gerado com sucesso... "))) << j.memoRes->toPlainText().toStdString();
        const QByteArray dados = arquivo();
        // An empty month uses no unit: it lists none (the checker's table asks for one in every file).
        QStringList problemas = vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi);
        problemas.removeAll(QString::fromUtf8("registro obrigatório 0190 ausente"));
        EXPECT_EQ(problemas.join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(campoE110(dados, 10), QLatin1String(c.anterior)) << "VL_SLD_CREDOR_ANT";
        // Nothing moved in March: the opening credit is carried whole, under March's key.
        EXPECT_EQ(configGeral->Busca_Valor_Referencia(marcoChave), QLatin1String(c.carregado));
        EXPECT_EQ(configGeral->Busca_Valor_Referencia(fevereiro), QStringLiteral("1523.4|20.5|0"));
    }
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QString::fromUtf8("Crédito de ICMS ST R$ = 3,25")));
    j.resize(1366, 768);
    j.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(j.grab().save(fotos() + QStringLiteral("/FrmEFDGerarPisCofins_fiscal_resultado.png")));
    BuscaCidade_IBGE = nullptr;
}

} // namespace
