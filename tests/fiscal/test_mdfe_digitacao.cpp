// The MDF-e entry window: a new manifest as it starts, documents entered in the item panel (bad
// input refused together, a key already listed refused, totals taken back exactly), the towns from
// a file kept by the next document and overwritten by the city search, Enter moving except in the
// memos, a save that stores the manifest once and closes with OK, and a stored CT-e taken from the
// CT-e search as the installation leaves it.
#include "MdfeFixture.h"
#include "RespostasBusca.h"

#include <core/frmBusca_Cadastros.h>
#include <fiscal/cte/EncenacaoCte.h>
#include <fiscal/cte/frmMDFeDig.h>
#include <platform/db/Field.h>
#include <platform/ui/ItemGrid.h>
#include <schema/AtualizacaoDados.h>
#include <tests/support/ScriptedDialogs.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using vk::test::chaveMdfe;

// Drives the manifest entry window by its own boxes and click methods and reads the results back
// from the widgets, the item table and the database. Each test gets a window of its own, built on
// the fixture's context and shown; it has to call btnIncluirClick before entering anything, since
// the pages start disabled. Documents go through the item panel, opened, filled and saved by
// documento(), and the window keeps the running totals of value and weight. Whatever opens a modal
// window needs its answer queued in dialogs beforehand, in the order the windows appear, because
// the call does not return until the window closes.
class MdfeDigitacao : public vk::test::MdfeFixture {
protected:
    void SetUp() override
    {
        MdfeFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the window would be built on a context that may not be ready.
        if (HasFatalFailure()) return;
        form = std::make_unique<TfrmMDFeDig>(contexto());
        form->show();
    }
    void TearDown() override
    {
        // The window was built on the fixture's context, so it goes before the fixture is taken
        // down. Left to the member's destructor, it would outlive TearDown.
        form.reset();
        MdfeFixture::TearDown();
    }
    // Types a document into the item panel and saves it.
    bool documento(int modelo, int numero, const char* total, const char* peso)
    {
        TfrmMDFeDig& f = *form;
        f.btnIncluirItemClick();
        // findData looks for the model kept as the entry's data, not for its text. A model absent
        // from the list gives -1, which leaves the box with nothing selected.
        f.edtModelo->setCurrentIndex(f.edtModelo->findData(modelo));
        f.edtNumero->setText(QString::number(numero));
        f.edtSerie->setText(QStringLiteral("1"));
        // The key comes from the model and the number alone, so a second call with the same pair
        // makes a repeated key whatever the value and weight.
        f.edtChave->setText(chaveMdfe(modelo, numero));
        f.edtPeso->setText(QString::fromUtf8(peso));
        f.edtValorTotal->setText(QString::fromUtf8(total));
        // When the save is refused the panel stays open, so the caller has to cancel it before
        // going on.
        return f.btnSalvaItemClick();
    }
    std::unique_ptr<TfrmMDFeDig> form;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(MdfeDigitacao, ANewManifestStartsAsTheInstallationLeavesIt)
{
    EXPECT_FALSE(form->pgcMdfe->isEnabled());
    EXPECT_FALSE(form->btnConfirma->isEnabled());
    form->btnIncluirClick();
    EXPECT_TRUE(form->pgcMdfe->isEnabled());
    EXPECT_TRUE(form->btnConfirma->isEnabled());
    EXPECT_FALSE(form->btnIncluir->isEnabled());
    // isHidden asks about the widget's own state. isVisible would also be false for a widget shown
    // on a tab that is not the current one.
    EXPECT_TRUE(form->edtEmpresa->isHidden()); // per-company control off
    EXPECT_EQ(form->edtVeic1->count(), 2);     // the tractions
    EXPECT_EQ(form->edtVeic2->count(), 3);     // the trailers
    EXPECT_EQ(form->edtVeic2->itemText(0), QStringLiteral("BBB4444 - BAU - RS"));
    EXPECT_EQ(form->edtDtEmis->date(), QDate::currentDate());
    EXPECT_EQ(form->edtDataInicio->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(form->edtTipoEmissor->checkedId(), 1);
    EXPECT_EQ(form->edtKilos->checkedId(), 1);
    EXPECT_EQ(form->edttipoCarga->currentText(), QStringLiteral("05 - Carga Geral"));
    // The two totals differ in scale: the value has two decimals and the weight four.
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("0,00"));
    EXPECT_EQ(form->edtFretePeso->text(), QStringLiteral("0,0000"));
    // A first manifest proposes no insurance, not even who is responsible.
    EXPECT_TRUE(form->edtNomeSeg->text().isEmpty());
    // A QButtonGroup answers -1 when none of its buttons is checked.
    EXPECT_EQ(form->edtRespSeguro->checkedId(), -1);
    // A carrier enters CT-e: only the CT-e search is offered.
    form->btnIncluirItemClick();
    EXPECT_EQ(form->edtModelo->currentText(), QStringLiteral("57"));
    EXPECT_FALSE(form->btnCte->isHidden());
    EXPECT_TRUE(form->btnNfe->isHidden());
    EXPECT_TRUE(form->gridNotas->isHidden());
    EXPECT_FALSE(form->btnConfirma->isEnabled()); // no save while a document is open
    // The panel is closed and opened again around the change of emitter kind. Kind 1 is the
    // carrier and proposes model 57; kind 2 carries its own cargo and proposes 55.
    form->btnCancelaItemClick();
    form->edtTipoEmissor->button(2)->setChecked(true);
    form->btnIncluirItemClick();
    EXPECT_EQ(form->edtModelo->currentText(), QStringLiteral("55"));
    EXPECT_TRUE(form->btnCte->isHidden());
    EXPECT_FALSE(form->btnNfe->isHidden());
}

TEST_F(MdfeDigitacao, DocumentsRefusedTogetherAndTotalsTakenBackExactly)
{
    form->btnIncluirClick();
    // The documents of this test are model 55, which a carrier's manifest, the kind a new one
    // starts with, would refuse.
    form->edtTipoEmissor->button(2)->setChecked(true);
    // Bad input in the boxes: letters and signs never get in.
    form->btnIncluirItemClick();
    struct Caso {
        QLineEdit* caixa;
        const char *digitado, *fica;
    };
    // A refused character drops out and the rest stay: of "12a-3" the 1, 2 and 3 remain. The
    // decimal comma is kept in the weight, so "abc-1,5" ends as "1,5".
    for (const Caso& c : {Caso{form->edtNumero, "12a-3", "123"}, Caso{form->edtSerie, "-1", "1"}, Caso{form->edtPeso, "abc-1,5", "1,5"},
                          Caso{form->edtValorTotal, "R$ 10", "10"}}) {
        SCOPED_TRACE(c.digitado);
        c.caixa->clear();
        // keyClicks sends the characters one by one as key presses, the way a user would type
        // them, which setText does not do.
        QTest::keyClicks(c.caixa, QString::fromUtf8(c.digitado));
        EXPECT_EQ(c.caixa->text(), QString::fromUtf8(c.fica));
    }
    // Number, value and key are made bad on purpose, while the loop above leaves a good series of
    // 1. The three messages have to come in one window, not one for each try.
    form->edtNumero->clear();
    form->edtValorTotal->setText(QStringLiteral("0"));
    form->edtChave->setText(QStringLiteral("4324"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Chave NFE Inválida."))
        .expect(QString::fromUtf8("Número não informado"))
        .expect(QString::fromUtf8("Valor não informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaItemClick());
    // A refused document stays open for correction and nothing reaches the table.
    EXPECT_TRUE(form->editandoItem());
    EXPECT_EQ(form->tblItens.RecordCount(), 0);
    form->btnCancelaItemClick();

    // The amounts are chosen to show a lost last digit: 1.000,10 + 0,20 = 1.000,30 in value and
    // 0,0001 + 1.234,5678 = 1.234,5679 in weight.
    ASSERT_TRUE(documento(55, 1, "1.000,10", "0,0001"));
    ASSERT_TRUE(documento(55, 2, "0,20", "1.234,5678"));
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("1.000,30"));
    EXPECT_EQ(form->edtFretePeso->text(), QStringLiteral("1.234,5679"));
    // The same key again: refused, nothing added.
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(vk::mdfe::kChaveRepetida).click(QStringLiteral("Fechar"));
    // The weight is now 1 instead of 1.234,5678, so the refusal rests on the key and not on the
    // whole document being equal.
    EXPECT_FALSE(documento(55, 2, "0,20", "1"));
    form->btnCancelaItemClick();
    EXPECT_EQ(form->tblItens.RecordCount(), 2);
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("1.000,30"));
    // Totals typed over by hand; removing the first document takes exactly its values back.
    form->edtValorTotalServico->setText(QStringLiteral("5.000,00"));
    // The removal works on the grid's current row, and row 0 is the document of 1.000,10 and
    // 0,0001.
    form->gridNotas->setCurrentIndex(form->gridNotas->model()->index(0, 0));
    dialogs.expect(QStringLiteral("Eliminar item ?")).click(QStringLiteral("Cancela"));
    // Answering Cancela returns false and must leave the totals alone; otherwise the figures
    // checked after the second try would be short by one more document.
    EXPECT_FALSE(form->btnExcluirItemClick());
    dialogs.expect(QStringLiteral("Eliminar item ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnExcluirItemClick());
    EXPECT_EQ(form->tblItens.RecordCount(), 1);
    // The document's value is subtracted from what the box holds, 5.000,00 - 1.000,10 = 3.999,90.
    // Adding up the remaining documents would give 0,20 and lose what was typed. The weight goes
    // from 1.234,5679 back to 1.234,5678.
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("3.999,90"));
    EXPECT_EQ(form->edtFretePeso->text(), QStringLiteral("1.234,5678"));
    // value(0) gives an empty document when the list is empty, so a wrong removal fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(form->mdfeDaTela().documentos.value(0).chave, chaveMdfe(55, 2));
}

TEST_F(MdfeDigitacao, TownsFromAFileKeptByTheNextDocumentAndOverwrittenByTheSearch)
{
    QTemporaryDir pasta;
    const QString cte = pasta.filePath(QStringLiteral("cte.xml")), nfeXml = pasta.filePath(QStringLiteral("nfe.xml"));
    escreve(cte, xmlCte(chaveMdfe(57, 321)));
    escreve(nfeXml, xmlNfe(chaveMdfe(55, 77)));
    form->btnIncluirClick();
    // An NF-e file in a carrier's manifest: refused, nothing taken.
    dialogs.expect(QString::fromUtf8("Modelo de documento 55 não permitido para tipo de emissor")).click(QStringLiteral("Fechar"));
    // The manifest is still of kind 1, the carrier, so the file's model 55 does not fit. The
    // refusal comes before the item panel opens or a town is filled in.
    form->leXml(nfeXml);
    EXPECT_FALSE(form->editandoItem());
    EXPECT_TRUE(form->edtCidIni->text().isEmpty());
    // The XML button's chooser goes through the modal door, answered like any window.
    vk::test::respondeArquivo(dialogs, cte);
    form->btnxml->click();
    // No answer left pending means the chooser really opened and took the file; a button that did
    // nothing would leave it queued.
    EXPECT_EQ(dialogs.pending(), 0);
    // Reading a file fills the panel but does not store the document, which still needs
    // btnSalvaItemClick. The towns are checked after that save.
    EXPECT_TRUE(form->editandoItem());
    EXPECT_EQ(form->edtNumero->text(), QStringLiteral("321"));
    EXPECT_EQ(form->edtSerie->text(), QStringLiteral("2"));
    EXPECT_EQ(form->edtValorTotal->text(), QStringLiteral("350,00"));
    // The box shows the key in groups parted by spaces, which are taken out before comparing.
    EXPECT_EQ(form->edtChave->text().remove(QLatin1Char(' ')), chaveMdfe(57, 321));
    ASSERT_TRUE(form->btnSalvaItemClick());
    // Joins state, town, municipal code and CEP of one end of the route, so that a single
    // comparison covers the four boxes.
    auto lado = [](QLineEdit* uf, QLineEdit* cid, QLineEdit* cod, QLineEdit* cep) {
        return QStringList{uf->text(), cid->text(), cod->text(), cep->text()}.join(QLatin1Char('|'));
    };
    const QString ini = QStringLiteral("RS|IJUI|4310207|98.700-000"), fim = QStringLiteral("SC|BALNEARIO PICARRAS|4202404|88.380-000");
    EXPECT_EQ(lado(form->edtUfIn, form->edtCidIni, form->edtCodCidCar, form->edtCepIn), ini);
    EXPECT_EQ(lado(form->edtUfFim, form->edtCidFim, form->edtCodCidDescarga, form->edtCepFim), fim);
    // A second CT-e from another route leaves them.
    const QString outro = pasta.filePath(QStringLiteral("outro.xml"));
    QByteArray x = xmlCte(chaveMdfe(57, 322));
    // Only the starting town and its code change, and the key has number 322 so as not to be
    // refused as repeated. The strings must match the text of xmlCte to the letter, since replace
    // leaves the bytes as they are when it finds nothing.
    x.replace("<xMunIni>IJUI</xMunIni>", "<xMunIni>CHAPECO</xMunIni>").replace("<cMunIni>4310207</cMunIni>", "<cMunIni>4204202</cMunIni>");
    escreve(outro, x);
    form->leXml(outro);
    ASSERT_TRUE(form->btnSalvaItemClick());
    EXPECT_EQ(lado(form->edtUfIn, form->edtCidIni, form->edtCodCidCar, form->edtCepIn), ini);
    // The route stays but the value is still added: 350,00 + 350,00 = 700,00.
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("700,00"));
    // The city search (its own window, through the modal door) always overwrites, with the CEP of
    // the fiscal table.
    vk::test::respondeCidade(dialogs, QStringLiteral("RS"), QStringLiteral("PORTO ALE"));
    // Part of the name is enough for the search, "PORTO ALE" finding PORTO ALEGRE. The side
    // already holds Ijuí, so this shows that a chosen town replaces one brought by a document.
    form->btnBuscaCidadeini->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(lado(form->edtUfIn, form->edtCidIni, form->edtCodCidCar, form->edtCepIn), QStringLiteral("RS|PORTO ALEGRE|4314902|90.000-000"));
    // The first argument picks the side, true for the start and false for the end. LONGE is not in
    // the fiscal table, so the old CEP gives way to zeros instead of staying beside the new town.
    form->escolheCidade(false, QStringLiteral("LONGE"), QStringLiteral("AM"), 1300000);
    EXPECT_EQ(form->edtCepFim->text(), QStringLiteral("00.000-000"));
}

TEST_F(MdfeDigitacao, EveryRejectedFieldTogetherThenTheSaveClosesWithOk)
{
    form->btnIncluirClick();
    // Typed before the refused saves, to show below that a refusal does not clear the window.
    form->edtProdPredo->setText(QStringLiteral("GRAOS"));
    dialogs.expect(QStringLiteral("Confirma MDFe ?")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->btnConfirmaClick());
    dialogs.expect(QStringLiteral("Confirma MDFe ?")).click(QStringLiteral("Confirma"));
    // Queued behind the Confirma answer because the same call opens both windows: first the
    // question, then the list of what is wrong.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Estado / Cidade inicial não informado."))
        .expect(QString::fromUtf8("Motorista não informado."))
        .expect(QString::fromUtf8("E preciso informar ao menos uma NFE ou CTE."))
        .expect(QString::fromUtf8("Contratante deve ser informado para tipo de emissor - Prestador de serviço"))
        .expect(QString::fromUtf8("Cep de descarregamento inválido"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnConfirmaClick());
    EXPECT_EQ(form->edtProdPredo->text(), QStringLiteral("GRAOS"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);

    // An own-cargo manifest with one NF-e, traction 1, a trailer, the driver and the insurance.
    form->edtTipoEmissor->button(2)->setChecked(true);
    // Changing to kind 2 lets the NF-e in and lifts the demand for a contracting party listed in
    // the refusal above.
    ASSERT_TRUE(documento(55, 1, "1.000,00", "2,5"));
    form->escolheCidade(true, QStringLiteral("PORTO ALEGRE"), QStringLiteral("RS"), 4314902);
    form->escolheCidade(false, QStringLiteral("CHAPECO"), QStringLiteral("SC"), 4204202);
    form->edtVeic1->setCurrentIndex(form->edtVeic1->findData(1));
    form->edtVeic3->setCurrentIndex(form->edtVeic3->findData(4));
    form->edtMotorista->setCurrentIndex(form->edtMotorista->findData(1));
    form->edtNomeSeg->setText(QStringLiteral("SEGURADORA"));
    // The insurer's CNPJ goes in as plain digits and the CPF below with its mask. The store keeps
    // digits, and the next manifest shows both masked.
    form->edtCnpjSeg->setText(QStringLiteral("11444777000161"));
    form->edtRespSeguro->button(1)->setChecked(true);
    form->edtCpfCnpjResp->setText(QStringLiteral("123.456.789-09"));
    form->edtUfRota->setPlainText(QStringLiteral("RS\nSC"));
    dialogs.expect(QStringLiteral("Confirma MDFe ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnConfirmaClick());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The manifest shares the CTE table and reuses its columns: CARAC_SERV and CARAC_ADC hold the
    // CEPs of the two ends, and OBS_ICMS the states of the route with their line break. The casts
    // to text show the decimals exactly as stored.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MODELO_CTE, TIPO_SERV, CID_INI, CARAC_SERV, CARAC_ADC, CAST(VLR_TOT AS VARCHAR(20)), "
                                    "CAST(VLR_PESO_VOL AS VARCHAR(20)), VLR_FRE, OBS_ICMS, STATUS FROM CTE WHERE NRO_CTE = %1")
                         .arg(form->codigoGravado())),
              QStringList{QStringLiteral("58|2|PORTO ALEGRE|90.000-000|89.800-000|1000.00|2.5000|1|RS\nSC|0-Aguardando")});
    // The parts are label, line number, model and vehicle. The traction has the fixed number
    // 99999, and the trailer gets 4 with one document and a traction before it, although it was
    // chosen in the second trailer box.
    EXPECT_EQ(itensMdfe(form->codigoGravado()), (QStringList{"NOTA|1|55|", "VEICULO|99999||1", "VEICULO|4||4", "SEGURO|1||"}));
    // The insurance line keeps the insurer's CNPJ in TIPO_MEDIDA.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_MEDIDA FROM CTE_ITEM WHERE ROTULO_ITEM = 'SEGURO'")).toString(), QStringLiteral("11444777000161"));

    // The next manifest proposes that insurance.
    TfrmMDFeDig proximo(contexto());
    // A second window reads the insurance back from the database, so nothing can come from the
    // boxes of the first.
    proximo.show();
    proximo.btnIncluirClick();
    EXPECT_EQ(proximo.edtNomeSeg->text(), QStringLiteral("SEGURADORA"));
    EXPECT_EQ(proximo.edtCnpjSeg->text(), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(proximo.edtCpfCnpjResp->text(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(proximo.edtRespSeguro->checkedId(), 1);
}

TEST_F(MdfeDigitacao, TheDocumentGridKeepsItsColumnWidths)
{
    form->gridNotas->setColumnWidth(4, 420);
    // Closes the window as a cancel does. The width has to be kept by then, because the next
    // window is built while this object still exists.
    form->reject();
    TfrmMDFeDig outra(contexto());
    outra.show();
    EXPECT_EQ(outra.gridNotas->columnWidth(4), 420);
}

TEST_F(MdfeDigitacao, EnterMovesExceptInTheMemos)
{
    form->btnIncluirClick();
    form->edtDtEmis->setFocus();
    QTest::keyClick(form->edtDtEmis, Qt::Key_Return);
    // The window's focusWidget tells which child holds its focus even when the window is not the
    // active one on the desktop.
    EXPECT_NE(form->focusWidget(), form->edtDtEmis);
    form->edtUfRota->setFocus();
    QTest::keyClick(form->edtUfRota, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->edtUfRota);
    // The memo starts empty, so one Return kept by it leaves exactly one line break.
    EXPECT_EQ(form->edtUfRota->toPlainText(), QStringLiteral("\n"));
}

TEST_F(MdfeDigitacao, TheCteSearchListsTheStoredCteAndNoManifest)
{
    // What a new installation's first start writes (the search options among it).
    vk::schema::AtualizacaoDados().semeiaPadroes();
    // Two CT-e, the first authorised, and a manifest.
    const vk::cte::CteGravado autorizado = grava(cteValido(1));
    ASSERT_TRUE(autorizado) << autorizado.motivo().toStdString();
    // The fiscal number is given apart from the internal code and comes first, because the key is
    // built from it. Marking the CT-e as emitted then ties that key to the code.
    const vk::cte::NumeroCte numero = vk::cte::NumeraCte(contexto(), *funcoes, autorizado.codigo);
    ASSERT_TRUE(numero) << numero.motivo().toStdString();
    const QString chave = chaveMdfe(57, numero.numero);
    ASSERT_TRUE(vk::cte::MarcaCteEmitido(contexto(), autorizado.codigo, chave));
    // This one is neither numbered nor marked, yet the search has to list it too.
    const vk::cte::CteGravado outro = grava(cteValido(1));
    ASSERT_TRUE(outro);
    const vk::mdfe::MdfeGravado manifesto = grava(mdfeValido());
    ASSERT_TRUE(manifesto) << manifesto.motivo().toStdString();

    form->btnIncluirClick();
    form->btnIncluirItemClick();
    const QString codigo = QString::number(autorizado.codigo);
    // The function runs on the open search window before btnOk is pressed. Capturing by reference
    // works because btnCteClick opens that window while these variables are still alive. A failed
    // ASSERT inside it leaves the function, not the test.
    dialogs.inspect([&](QDialog& d) {
               auto* busca = dynamic_cast<TfrmBusca_Cadastros*>(&d);
               ASSERT_NE(busca, nullptr) << "not the search window: " << d.objectName().toStdString();
               const vk::ui::DataSetModel& m = busca->grid->dataSetModel();
               QStringList listados;
               for (int r = 0; r < m.rowCount(); ++r) listados << vk::db::Field::textOf(m.value(r, QStringLiteral("CTE"))).trimmed();
               EXPECT_EQ(listados, (QStringList{codigo, QString::number(outro.codigo)}));
               // Makes the authorised CT-e the current row, the one that OK takes.
               busca->grid->setCurrentRecordRow(0);
               EXPECT_EQ(vk::db::Field::textOf(m.value(0, QStringLiteral("Chave CTE"))).trimmed(), chave);
               // Beside it, its note, its two measures, its insurance and its two vehicles.
               const vk::ui::DataSetModel& itens = busca->gridItens->dataSetModel();
               // Collected in the order of the grid, so the comparison checks the sequence of the
               // lines as well as their kinds.
               QStringList tipos;
               for (int r = 0; r < itens.rowCount(); ++r) tipos << vk::db::Field::textOf(itens.value(r, QStringLiteral("Tipo"))).trimmed();
               EXPECT_EQ(tipos, (QStringList{QStringLiteral("Medida"), QStringLiteral("Medida"), QStringLiteral("Nota fiscal"),
                                             QStringLiteral("Seguro"), QString::fromUtf8("Veículo"), QString::fromUtf8("Veículo")}));
           })
        .click(QStringLiteral("btnOk"));
    form->btnCteClick();
    EXPECT_EQ(form->edtModelo->currentText(), QStringLiteral("57"));
    // The panel receives the fiscal number, not the internal code by which the search lists the
    // CT-e.
    EXPECT_EQ(form->edtNumero->text(), QString::number(numero.numero));
    EXPECT_EQ(form->edtChave->text().remove(QLatin1Char(' ')), chave); // shown in groups of four
}

} // namespace
