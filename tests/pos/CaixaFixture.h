#pragma once
// The cash desk on the test's databases: the business library, the window dress and the text
// report as the program's globals, desks and entries written as the program writes them, and
// the reports read back as text.
#include <tests/core/FuncoesFixture.h>

#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/dtmMovCaixa.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDate>

namespace vk::test {

class CaixaFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        frmRdp = &rdp;
        gerencia->Usuario = QStringLiteral("MARIA");
        gerente(false);
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        FuncoesFixture::TearDown();
    }
    void gerente(bool sim) { dtmMovCaixa->UsuarioGerente = sim; }
    // A desk as the opening writes it, committed.
    void caixa(int nro, const QString& tipo, double abertura, const QDate& dia = QDate::currentDate(), const QString& operador = QStringLiteral("ANA"))
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (:n, :t, :d, :d, '08:00', "
                           ":o, :a, 0, 0, :a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {{"n", nro}, {"t", tipo}, {"a", abertura}, {"d", dia}, {"o", operador}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // An entry through the library's desk routine, on the desk of that number.
    void lanca(int nro, int tipo, const vk::Decimal& v, const QString& historico, int cartao = 0, const QString& forma = {})
    {
        funcoes->GravaHistorico_(tipo, v, historico, forma, false, true, cartao, nro);
    }
    QVariant desk(int nro, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM MOVCAIXA WHERE NRO_CAI = :n").arg(QLatin1String(coluna)), {{"n", nro}});
    }
    // An amount as its text with two decimals ("75.40").
    static QString dec(const QVariant& v) { return vk::decimalOf(v).value_or(vk::Decimal()).round(2).toString(); }
    int abertos(const QString& tipo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE TIPO_CAIXA = :t"), {{"t", tipo}}).toInt();
    }
    // The report as plain text (accents as the printer codes write them).
    QString relatorio() const { return QString::fromLatin1(rdp.textoImpressora(false)); }
    // Answers the preview of a report.
    void preview() { dialogs.respond([](QDialog&) { return int(QDialog::Rejected); }); }

    TfrmRdp rdp;
};

} // namespace vk::test
