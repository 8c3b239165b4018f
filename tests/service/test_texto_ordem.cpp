// The authorization text model in 135 columns, line by line as written by hand from its column
// table: the workshop on a full sheet whose services run onto a second page (the header
// repeated with the continuation title), the assistance kind on a half sheet.
#include "OrdemFixture.h"

#include <core/frmRdp.h>
#include <service/TextoOrdem.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace vk::os;

struct Linha {
    QString t;
    Linha& e(int coluna, const QString& texto)
    {
        if (t.size() < coluna - 1 + texto.size()) t = t.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        t.replace(coluna - 1, texto.size(), texto);
        return *this;
    }
    operator QString() const { return t; }
};

class TextoOrdem : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        OrdemFixture::TearDown();
    }
    // The pages as text, each text at its grid column on its line; index 0 for line 1.
    QList<QStringList> paginas(int linhas)
    {
        const vk::report::Document& d = rdp.documento();
        QList<QStringList> p;
        for (const vk::report::Page& pagina : d.pages) {
            QStringList l(linhas);
            for (const auto& item : pagina.items) {
                const auto* t = std::get_if<vk::report::TextItem>(&item);
                if (!t || t->line < 1 || t->line > linhas) continue;
                const int coluna = qRound(vk::report::Document::gridLeftInch(*t) * d.grid.cpi) + 1;
                Linha x{l[t->line - 1]};
                x.e(qMax(1, coluna), t->text);
                l[t->line - 1] = x.t;
            }
            for (QString& linha : l)
                while (linha.endsWith(QLatin1Char(' '))) linha.chop(1);
            p << l;
        }
        return p;
    }
    static DadosRecibo dados(int servicos)
    {
        DadosRecibo d;
        QStringList s;
        for (int i = 1; i <= servicos; ++i) s << QStringLiteral("SERVICO %1").arg(i);
        d.ordem = {{QStringLiteral("COD_ORD"), 125}, {QStringLiteral("DES_ORD"), QStringLiteral("REVISAO")},
                   {QStringLiteral("COD_FICHA"), QStringLiteral("F9")}, {QStringLiteral("DATA_ORD"), QDate(2026, 3, 10)},
                   {QStringLiteral("HORA_ABE"), QStringLiteral("08:15")}, {QStringLiteral("NOM_VEI"), QStringLiteral("GOL 1.0")},
                   {QStringLiteral("PLA_VEI"), QStringLiteral("ABC1D23")}, {QStringLiteral("KM_VEI"), QStringLiteral("45000")},
                   {QStringLiteral("FROTA_VEI"), QStringLiteral("7")}, {QStringLiteral("MARCA"), QStringLiteral("MARCA X")},
                   {QStringLiteral("MODELO"), QStringLiteral("M1")}, {QStringLiteral("NRO_SERIE"), QStringLiteral("S-77")},
                   {QStringLiteral("DES_SER"), s.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}};
        d.cliente = {{QStringLiteral("CODIGO"), 50}, {QStringLiteral("NOME"), QStringLiteral("JOSE DA SILVA")},
                     {QStringLiteral("ENDERECO"), QStringLiteral("RUA B 5")}, {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
                     {QStringLiteral("CIDADE"), QStringLiteral("IJUI")}, {QStringLiteral("FONE1"), QStringLiteral("3332-0000")},
                     {QStringLiteral("CELULAR"), QStringLiteral("99999-0000")}};
        d.revendedor = QStringLiteral("LOJA DE ELETRONICOS DO CENTRO LTDA");
        d.notaCompra = QStringLiteral("4455");
        d.dataCompra = QStringLiteral("05/01/2026");
        return d;
    }
    TfrmRdp rdp;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(TextoOrdem, TheWorkshopAuthorizationRunsOntoASecondPageWithTheHeaderAgain)
{
    dialogs.reject(); // the preview
    imprimeAutorizacaoTexto(rdp, dados(60), false, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(66);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("A U T O R I Z A C A O   D O   M E C A N I C O"))) << p[0][0].toStdString();
    QStringList esperado{
        Linha().e(1, QStringLiteral("Ordem: 125 - REVISAO")).e(62, QStringLiteral("Ficha: F9")),
        QStringLiteral("Cliente: 50 - JOSE DA SILVA"),
        QStringLiteral("Endereco: RUA B 5 - CENTRO"),
        Linha().e(1, QStringLiteral("Cidade: IJUI")).e(35, QStringLiteral("Fone: 3332-0000-99999-0000")).e(60, QStringLiteral("Data: 10/03/2026 / 08:15")),
        Linha().e(1, QString::fromUtf8("Veículo: GOL 1.0")).e(30, QStringLiteral("Placa: ABC1D23")).e(47, QStringLiteral("Km: 45000")).e(61, QStringLiteral("Frota: 7")),
        QString(),
        QStringLiteral("  Servicos a fazer"), // direct texts: column 5 of 135 on the 80-column grid
        QStringLiteral("  ----------------"),
    };
    for (int i = 1; i <= 51; ++i) esperado << QStringLiteral("SERVICO %1").arg(i); // lines 12 to 62
    esperado << QString(135, QLatin1Char('-'));                                       // the closing rule
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(p[0][3 + i], esperado[i]) << "line " << 4 + i;
    // The second page: the continuation title, the rest from line 4.
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("A U T O R I Z A C A O  D O  M E C A N I C O"))) << p[1][0].toStdString();
    for (int i = 52; i <= 60; ++i) EXPECT_EQ(p[1][i - 49], QStringLiteral("SERVICO %1").arg(i)) << "line " << i - 48;
    EXPECT_EQ(p[1][12], QString());
}

TEST_F(TextoOrdem, TheTechniciansAuthorizationOnAHalfSheet)
{
    DadosRecibo d = dados(20);
    d.mecanica = false;
    d.ordem.remove(QStringLiteral("COD_FICHA"));
    d.ordem.remove(QStringLiteral("DATA_ORD"));
    dialogs.reject();
    imprimeAutorizacaoTexto(rdp, d, true, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(33);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("A U T O R I Z A C A O   D O   T E C N I C O"))) << p[0][0].toStdString();
    QStringList esperado{
        QStringLiteral("Ordem: 125 - REVISAO"),
        QStringLiteral("Cliente: 50 - JOSE DA SILVA"),
        QStringLiteral("Endereco: RUA B 5 - CENTRO"),
        Linha().e(1, QStringLiteral("Cidade: IJUI")).e(35, QStringLiteral("Fone: 3332-0000-99999-0000")),
        Linha().e(1, QStringLiteral("Produto: GOL 1.0")).e(30, QStringLiteral("Marca: MARCA X")).e(47, QStringLiteral("Modelo: M1")).e(61, QString::fromUtf8("N. série: S-77")),
        Linha().e(1, QStringLiteral("Revendedor: LOJA DE ELETRONICO")).e(50, QStringLiteral("Nota: 4455")).e(65, QStringLiteral("Compra: 05/01/2026")),
        QString(),
        QStringLiteral("  Servicos a fazer"), // direct texts: column 5 of 135 on the 80-column grid
        QStringLiteral("  ----------------"),
    };
    for (int i = 1; i <= 17; ++i) esperado << QStringLiteral("SERVICO %1").arg(i); // lines 13 to 29
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(p[0][3 + i], esperado[i]) << "line " << 4 + i;
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("A U T O R I Z A C A O  D O  T E C N I C O"))) << p[1][0].toStdString();
    EXPECT_EQ(p[1].mid(3, 4), (QStringList{QStringLiteral("SERVICO 18"), QStringLiteral("SERVICO 19"), QStringLiteral("SERVICO 20"), QString()}));
}

TEST_F(TextoOrdem, ThePrintWindowPrintsTheAuthorizationOfTheStoredOrder)
{
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("MECANICA"));
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO TEXTO"));
    vk::os::Ordem o = novaOrdem(3, 2, {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    o.cab.servicos = QStringLiteral("TROCAR FILTRO\r\nALINHAR");
    ASSERT_TRUE(grava(o));
    Contexto c = contexto();
    c.dialogos = uteis.get();
    c.funcoes = funcoes.get();
    TFrmOrdemServico_v2_Print w(c);
    w.Seleciona_Os(3);
    w.show();
    w.modeloAutorizacao->setChecked(true);
    w.chkMeiaFolha->setChecked(true);
    dialogs.reject();
    w.btnPrint->click();
    const QList<QStringList> p = paginas(33);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0][4], QStringLiteral("Cliente: 7 - JOAO DA SILVA"));
    EXPECT_EQ(p[0].mid(11, 3), (QStringList{QStringLiteral("TROCAR FILTRO"), QStringLiteral("ALINHAR"), QString()}));
    w.btnVoltar->click();
}

} // namespace
