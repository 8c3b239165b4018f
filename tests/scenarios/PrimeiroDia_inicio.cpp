// Steps 1 and 2 of the first day: the first start and the settings.
#include "PrimeiroDia.h"

#include <base/frmfuncvkq.h>
#include <data/dtmGerencia.h>
#include <platform/ui/DataGrid.h>
#include <shell/Programa.h>
#include <shell/frmPrincipal.h>
#include <pos/counter/frmFrenteBD.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vk::test {

namespace {

// Clicks the row of a search list whose column holds the text, as the user picks it.
void clicaLinha(vk::ui::DataGrid* grade, int coluna, const QString& texto)
{
    // These checks leave only this helper, so the caller runs on after a failure and must test
    // HasFatalFailure itself. The null check matters because callers pass the result of findChild,
    // which is null when no grid has that name.
    ASSERT_NE(grade, nullptr);
    ASSERT_TRUE(grade->isVisible());
    QAbstractItemModel* m = grade->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, coluna);
        // Only the cell is trimmed, so the text passed in must carry no blanks around it. The
        // first match wins.
        if (m->data(i).toString().trimmed() == texto) {
            // Scroll first: visualRect gives the row's place in the viewport, and the click on a
            // row out of view would miss.
            grade->scrollTo(i);
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
            // Proves that the click landed on the row found and not on a neighbour.
            ASSERT_EQ(grade->currentIndex().row(), r);
            return;
        }
    }
    // Reached when the loop ends without a match, which includes an empty list.
    FAIL() << "no row " << texto.toStdString();
}

} // namespace

// Must run before anything has created GERENCIA.VKQ: the checks on company 1 and on a single user
// describe what the first start itself writes.
void PrimeiroDia::passo1_PrimeiroInicio()
{
    // An empty data folder: no databases, no settings.
    ASSERT_FALSE(QFile::exists(bancoArquivo(QStringLiteral("GERENCIA.VKQ"))));
    iniciaPrograma(true);
    // A fatal failure inside iniciaPrograma returns only from there. Stopping here keeps the next
    // lines from using the main window, the data module and the program object after a failed
    // start.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(frmPrincipal->isVisible());
    EXPECT_EQ(dtmGerencia->Usuario, QStringLiteral("DONO"));
    EXPECT_TRUE(programa->UsuarioGerente());
    foto(*frmPrincipal, QStringLiteral("passo1_principal"));
    EXPECT_EQ(valorSql(QStringLiteral("GERENCIA.VKQ"), QStringLiteral("SELECT NOME FROM EMPRESA WHERE CODIGO = 1")).toString(),
              QLatin1String(kEmpresa));
    EXPECT_EQ(valorSql(QStringLiteral("GERENCIA.VKQ"), QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);
    for (const char* f : {"GERENCIA.VKQ", "Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"})
        EXPECT_TRUE(QFile::exists(bancoArquivo(QLatin1String(f)))) << f;
}

// Fills in the dialog, saves it, then reads the row back by SQL, so the checks cover what was
// stored and not what the fields show.
void PrimeiroDia::passo2_Emissor()
{
    // The emitting company (the issuer the first start's company data wrote), its tax regime and
    // the emitter's communication folder.
    abreJanela(QStringLiteral("Configuraonotafiscaleletrnica1"), [this](QDialog& j) {
        digita(j, QStringLiteral("edtNOM_EMI"), QStringLiteral("Mercado Primeiro Dia Ltda"));
        digita(j, QStringLiteral("edtFAN_EMI"), QStringLiteral("Primeiro Dia"));
        digita(j, QStringLiteral("edtEND_EMI"), QStringLiteral("Rua das Flores"));
        digita(j, QStringLiteral("edtNRO_END_EMI"), QStringLiteral("120"));
        digita(j, QStringLiteral("edtBAI_EMI"), QStringLiteral("Centro"));
        // The state and the city from their lists.
        clica(j, QStringLiteral("btnEstado"));
        clicaLinha(j.findChild<vk::ui::DataGrid*>(QStringLiteral("grdEstados")), 2, QStringLiteral("RS"));
        clica(j, QStringLiteral("btnEstado"));
        digita(j, QStringLiteral("edtMUN_EMI"), QStringLiteral("PORTO ALEGRE"));
        clica(j, QStringLiteral("btnCidade"));
        clica(j, QStringLiteral("btnCidade"));
        digita(j, QStringLiteral("edtCEP_EMI"), QStringLiteral("90010-000"));
        digita(j, QStringLiteral("edtFONE_EMI"), QStringLiteral("(51) 3333-4444"));
        digita(j, QStringLiteral("edtCNPJ_EMI"), QLatin1String(kCnpj));
        digita(j, QStringLiteral("edtIE_EMI"), QStringLiteral("0960001234"));
        mostraAbaPeloTitulo(j, QStringLiteral("Outras"));
        // The option is found by the start of its caption, so the wording after "1 = Simples" may
        // change. The stored regime is expected to be "1".
        for (QRadioButton* r : j.findChild<QWidget*>(QStringLiteral("rdCOD_REG_TRIB"))->findChildren<QRadioButton*>())
            if (r->text().startsWith(QLatin1String("1 = Simples"))) clica(r);
        mostraAbaPeloTitulo(j, QStringLiteral("Endereços"));
        digita(j, QStringLiteral("edtPATH_COMUNICACAO"), pastaEmissor);
        digita(j, QStringLiteral("edtPATH_COMUNICACAO_NFC_E"), pastaEmissor);
        foto(j, QStringLiteral("passo2_nfe"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnFechar"));
    });
    const auto emitente = linhasSql(QStringLiteral("Danfe.vkq"),
                                    QStringLiteral("SELECT CNPJ_EMI, COD_REG_TRIB, UF_EMI, COD_UF_EMI, MUN_EMI, COD_MUN_EMI, PATH_COMUNICACAO FROM CONFIGNFE"));
    // Fatal because the lines below index the first row; it also holds the table to a single
    // issuer.
    ASSERT_EQ(emitente.size(), 1);
    EXPECT_EQ(emitente[0][0].toString(), QLatin1String(kCnpj));
    EXPECT_EQ(emitente[0][1].toString(), QStringLiteral("1"));
    EXPECT_EQ(emitente[0][2].toString(), QStringLiteral("RS"));
    // Neither code is typed above: 43 and 4314902 have to follow from the choice of RS and PORTO
    // ALEGRE.
    EXPECT_EQ(emitente[0][3].toInt(), 43);
    EXPECT_EQ(emitente[0][4].toString(), QStringLiteral("PORTO ALEGRE"));
    EXPECT_EQ(emitente[0][5].toInt(), 4314902);
    EXPECT_EQ(emitente[0][6].toString(), pastaEmissor);
}

// Goes through three windows in turn (issuer, general settings, counter) and checks the database
// after each one.
void PrimeiroDia::passo2_Configuracoes()
{
    passo2_Emissor();
    ASSERT_FALSE(HasFatalFailure());
    // The scale on COM2 (Toledo) and card payments through the PayGo manager.
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [this](QDialog& j) {
        mostraAbaPeloTitulo(j, QStringLiteral("Configuracao TEF"));
        auto* tef = campo<QCheckBox>(j, QStringLiteral("chkTefvisa"));
        ASSERT_NE(tef, nullptr);
        // A click toggles the box, so it is clicked only when off; otherwise an option already set
        // would be switched off.
        if (!tef->isChecked()) clica(tef);
        EXPECT_TRUE(tef->isChecked());
        auto* memo = campo<QPlainTextEdit>(j, QStringLiteral("memoBalanca"));
        ASSERT_NE(memo, nullptr);
        // The memo is edited in place so that its other lines survive. The patterns depend on its
        // exact spacing, with six blanks after COM, since replace leaves the text unchanged when
        // nothing matches. For example, "COM      = 03" becomes "COM      = 01".
        QString texto = memo->toPlainText();
        texto.replace(QStringLiteral("NAO HABILITADO"), QStringLiteral("SIM HABILITADO"));
        texto.replace(QRegularExpression(QStringLiteral("COM      = \\d\\d")), QStringLiteral("COM      = 01"));
        texto.replace(QRegularExpression(QStringLiteral("TIPO_BAL = \\w")), QStringLiteral("TIPO_BAL = T"));
        digita(memo, texto, 0);
        foto(j, QStringLiteral("passo2_configuracoes"));
        // The answer is registered before the click on btnOk, because the question comes up while
        // that click is being handled.
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    EXPECT_EQ(valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT TEF_VISA_MASTER FROM CONFIGTEF")).toString(), QStringLiteral("T"));
    // UPPER makes the lookup independent of the case in which the field name was stored. Only the
    // start of the memo is compared, which is enough to show that the enabled text was saved.
    EXPECT_TRUE(valorSql(QStringLiteral("Aplicativo.vkq"),
                         QStringLiteral("SELECT MEMO_CONTRATO FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'MEMOBALANCA'"))
                    .toString()
                    .startsWith(QStringLiteral("SIM HABILITADO")));

    // The desk's receipt printer: the NFC-e printer on COM1 (a Bematech, which speaks ESC/POS on
    // its port), chosen in the counter's own settings.
    abreFrente([this](TfrmFrenteBD& frente) {
        // Set up before the menu item below is triggered, since the steps inside run on the window
        // that item opens.
        esperaJanela(QStringLiteral("Impressora de cupom"), [this](QDialog& c) {
            escolhe(c, QStringLiteral("cmbModelo"), QStringLiteral("232 - NFC-e"));
            digita(c, QStringLiteral("edtPorta"), QStringLiteral("COM1"));
            foto(c, QStringLiteral("passo2_frente_configuracoes"));
            clica(c, QStringLiteral("btnSalvar"));
        });
        itemDaJanela(frente, QStringLiteral("Configuracoesfrente21"));
    });
    // The printer choice belongs to the station: its CONFIG row is found by the serial of the C:
    // volume, so the test looks up the row of the machine it runs on.
    const auto estacao = linhasSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT MOD_IMP_F, PORTA_COM FROM CONFIG WHERE NRO_HD = :k"),
                                   {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}});
    ASSERT_EQ(estacao.size(), 1);
    // The list entry "232 - NFC-e" is stored as its number alone.
    EXPECT_EQ(estacao[0][0].toInt(), 232);
    EXPECT_EQ(estacao[0][1].toString(), QStringLiteral("COM1"));
}

} // namespace vk::test
