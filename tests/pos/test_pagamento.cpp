// The counter's payment panel driven by keys offscreen: opening it, surcharge and discount,
// change in one or two forms, payment forms, the customer's document, the change donation, the
// instalments of a credit sale and the customer chosen by code, document or loyalty card.
#include "FrenteFixture.h"

#include <data/dtmClientes.h>
#include <platform/os/Secrets.h>
#include <platform/ui/DataGrid.h>
#include <pos/sale/RegrasPagamento.h>
#include <pos/counter/frmLerCpfNome.h>
#include <pos/counter/frmLerTroco.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using vk::Decimal;

namespace {

// Takes a point as the decimal mark, as in "42.30", while the panel's boxes are typed and shown
// with a comma, as in "42,30".
Decimal d(const char* t)
{
    return Decimal::parse(QLatin1String(t));
}

// Stocks the register with two goods whose bar codes echo their prices: 4230 costs 42,30 and 10000
// costs 100,00. Tests on percentages sell the second one, because on 100,00 an amount and its
// percentage are the same number. A test first writes its settings and customers, then calls
// vendeEAbre(), then types into the form's boxes.
class Pagamento : public vk::test::FrenteFixture {
protected:
    void SetUp() override
    {
        FrenteFixture::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so the failure has
        // to be asked for here before aplicativo and receber are used.
        if (HasFatalFailure()) return;
        mercadoria(4, QStringLiteral("4230"), QStringLiteral("PRODUTO 42"), 42.30, 100);
        mercadoria(5, QStringLiteral("10000"), QStringLiteral("PRODUTO 100"), 100.00, 100);
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Customers live in the receivables module, apart from the goods held by aplicativo;
        // cliente() and several tests write to it directly through receber->mainDb.
        receber->dtmConectBanco(true);
    }
    // Sells one item by its barcode and opens the payment panel (F4).
    void vendeEAbre(const QString& barras)
    {
        abre();
        digita(form->edtMercadorias, barras);
        // An ASSERT in a helper returns from the helper and marks the test failed, but the
        // caller's next lines still run.
        ASSERT_TRUE(form->CupomAberto);
        tecla(Qt::Key_F4);
        ASSERT_TRUE(form->PanelFec->isVisible());
    }
    // An active customer of the receivables register (with its due day, when given).
    void cliente(int codigo, const QString& nome, const QString& cpf, const QString& dia = {})
    {
        // The city and postcode are fixed because ACpfFindsTheCustomerWithOrWithoutItsMask expects
        // them joined in edtEnd2 as "ITAJAI - 88300-000". Without a due day, dia is a null string.
        vk::db::Query(receber->mainDb,
                      QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CIDADE, CEP, DIA_VENCIMENTO) "
                                     "VALUES (:c, :n, 'A', 'F', :cpf, 'ITAJAI', '88300-000', :dia)"),
                      {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}, {QStringLiteral("cpf"), cpf}, {QStringLiteral("dia"), dia}})
            .ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};

TEST_F(Pagamento, F4WithoutItemsWarnsAndThePanelStaysHidden)
{
    abre();
    // The answer is queued before the key is pressed, since the dialog comes up while tecla() is
    // still running.
    dialogs.expect(QString::fromUtf8("Não há nenhum item vendido")).click(QStringLiteral("OK"));
    tecla(Qt::Key_F4);
    EXPECT_FALSE(form->PanelFec->isVisible());
    // Zero pending answers proves that the warning really came up; a key that did nothing would
    // also leave the panel hidden.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Pagamento, OpeningShowsTheTotalsWithTheUsersDecimalComma)
{
    vendeEAbre(QStringLiteral("4230"));
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("R$ 42,30"));
    EXPECT_EQ(form->lblsub->text(), QStringLiteral("R$ 42,30"));
    EXPECT_EQ(form->TotalFechamento, d("42.30"));
    EXPECT_EQ(form->comboForma->currentText(), QStringLiteral("Dinheiro"));
    EXPECT_EQ(form->focusWidget(), form->edtAc);
    EXPECT_EQ(form->status(), QStringLiteral("Fechando o cupom fiscal"));
    // "Voltar" gives the items back and keeps what was typed.
    digita(form->edtVlrAc, QStringLiteral("1,70"));
    form->btnRet->click();
    EXPECT_FALSE(form->PanelFec->isVisible());
    tecla(Qt::Key_F4);
    // 42,30 plus the 1,70 still in the surcharge box makes 44,00, so a panel that cleared its
    // boxes on reopening would fail here.
    EXPECT_EQ(form->lblsub->text(), QStringLiteral("R$ 44,00"));
}

TEST_F(Pagamento, SurchargeAndDiscountNetAndPercentsRoundToCents)
{
    vendeEAbre(QStringLiteral("10000"));
    // The first four members are what gets typed, the last four the texts expected once all boxes
    // have been left. An empty string among the typed ones means nothing is entered in that box.
    struct Caso {
        const char *acPerc, *vlrAc, *desPerc, *vlrDes;
        const char *acFica, *desFica, *desPercFica, *subtotal;
    };
    // Surcharge and discount never stand together: the smaller is taken from the larger and the
    // rest stays on the larger one's side. A surcharge of 5,00 against a discount of 3,00 leaves a
    // surcharge of 2,00 and a subtotal of 102,00; 3,00 against 5,00 leaves a discount of 2,00,
    // shown as 2,00 percent as well, and a subtotal of 98,00.
    const Caso casos[] = {
        {"", "5,00", "", "3,00", "2,00", "0,00", "0,00", "R$ 102,00"},
        {"", "3,00", "", "5,00", "0,00", "2,00", "2,00", "R$ 98,00"},
        {"", "4,00", "", "4,00", "0,00", "0,00", "0,00", "R$ 100,00"},
        {"3,333", "", "", "", "3,33", "0,00", "0,00", "R$ 103,33"}, // a surcharge percent in cents
        {"", "", "12,345", "", "0,00", "12,34", "12,34", "R$ 87,66"}, // 12.345 to cents, half to even
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.acPerc) + "/" + c.vlrAc + "/" + c.desPerc + "/" + c.vlrDes);
        // What the previous row left in the boxes would otherwise be netted into this one.
        for (QLineEdit* e : {form->edtAc, form->edtVlrAc, form->edtDes, form->edtVlrDes}) e->clear();
        digita(form->edtAc, QLatin1String(c.acPerc));
        // With no amount to type, a bare Return leaves the box with the amount worked out from the
        // percentage before it: 3,333 percent of 100,00 stays as 3,33.
        if (*c.vlrAc) digita(form->edtVlrAc, QLatin1String(c.vlrAc));
        else QTest::keyClick(form->edtVlrAc, Qt::Key_Return);
        digita(form->edtDes, QLatin1String(c.desPerc));
        if (*c.vlrDes) digita(form->edtVlrDes, QLatin1String(c.vlrDes));
        else QTest::keyClick(form->edtVlrDes, Qt::Key_Return);
        EXPECT_EQ(form->edtVlrAc->text(), QLatin1String(c.acFica));
        EXPECT_EQ(form->edtVlrDes->text(), QLatin1String(c.desFica));
        EXPECT_EQ(form->edtDes->text(), QLatin1String(c.desPercFica));
        EXPECT_EQ(form->lblsub->text(), QLatin1String(c.subtotal));
    }
}

TEST_F(Pagamento, ADiscountOverTheLimitNeedsTheSupervisor)
{
    ajuste(QStringLiteral("chkSenhaDesconto"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtPercDesc"), QStringLiteral("5"));
    // The setting holds the password in encrypted form, so it has to be written through
    // encryptSecret() and not as plain text.
    ajuste(QStringLiteral("edtSenhaDesconto"), vk::os::encryptSecret(QStringLiteral("1234")));
    vendeEAbre(QStringLiteral("10000"));
    // 10,00 on 100,00 is ten percent against a limit of 5, which brings three dialogs in this
    // order: the warning, the password prompt, and the refusal that follows from cancelling the
    // prompt.
    dialogs.expect(QString::fromUtf8("Percentual maior que o máximo permitido")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Senha para desconto")).click(QStringLiteral("Cancela"));
    dialogs.expect(QString::fromUtf8("Desconto não permitido, já informado no item!")).click(QStringLiteral("OK"));
    digita(form->edtVlrDes, QStringLiteral("10,00"));
    EXPECT_FALSE(form->venda().regraDesconto().liberado);
    EXPECT_EQ(form->edtVlrDes->text(), QStringLiteral("0,00"));
    EXPECT_EQ(form->edtDes->text(), QStringLiteral("0,00"));
    EXPECT_EQ(form->lblsub->text(), QStringLiteral("R$ 100,00"));
    // Zeroing the boxes does not lift the refusal: liberado is still false, so VerificavlrAc()
    // goes on refusing until an acceptable discount is entered.
    dialogs.expect(QStringLiteral("Descoto não permitido!")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->VerificavlrAc());
    // Within the limit nothing is asked.
    digita(form->edtVlrDes, QStringLiteral("5,00"));
    // 5,00 is exactly the 5 percent limit, so the limit itself is allowed, and the accepted
    // discount sets liberado to true again.
    EXPECT_TRUE(form->venda().regraDesconto().liberado);
    EXPECT_EQ(form->lblsub->text(), QStringLiteral("R$ 95,00"));
}

TEST_F(Pagamento, ChangeOfOneForm)
{
    vendeEAbre(QStringLiteral("4230"));
    form->edtVlrPago1->setFocus();
    EXPECT_EQ(form->edtVlrPago1->text(), QStringLiteral("42,30")); // the amount due comes in
    digita(form->edtVlrPago1, QStringLiteral("50,00"));
    // 50,00 paid less 42,30 due.
    EXPECT_EQ(form->lblTroco->text(), QStringLiteral("R$ 7,70"));
    EXPECT_EQ(form->Troco, d("7.70"));
    digita(form->edtVlrPago1, QStringLiteral("40,00"));
    // 40,00 does not cover the 42,30 due, so the cashier is kept in the box, and the 7,70 from the
    // earlier amount must not survive in Troco.
    EXPECT_EQ(form->focusWidget(), form->edtVlrPago1);
    EXPECT_EQ(form->Troco, Decimal());
}

TEST_F(Pagamento, TwoFormsSplitTheSaleAndTheChangeFitsOneForm)
{
    ajuste(QStringLiteral("chkSegunda_forma_pag"), QStringLiteral("SIM"));
    vendeEAbre(QStringLiteral("10000"));
    EXPECT_TRUE(form->edtVlrPago2->isVisible());
    EXPECT_EQ(form->lblVlrPago1->text(), QStringLiteral("Valor Pago 1"));
    // A null segundo leaves the second box as the form fills it, a null foco skips the focus
    // check, and a null aviso means no dialog is expected.
    struct Caso {
        const char *primeiro, *segundo;
        const char *primeiroFica, *segundoFica, *troco;
        QLineEdit* foco;
        const char* aviso;
    };
    // With 100,00 due, 60,00 alone puts the missing 40,00 in the second box. 60,00 and 50,00 give
    // 10,00 of change. 60,00 and 5,00 fall short, so the focus goes back to the first box. 3,00
    // and 120,00 would give 23,00 of change, more than the 3,00 paid in the first form, so a
    // message comes up and the first amount is zeroed.
    const Caso casos[] = {
        {"60,00", nullptr, "60,00", "40,00", "R$ 0,00", form->edtVlrPago2, nullptr},
        {"60,00", "50,00", "60,00", "50,00", "R$ 10,00", nullptr, nullptr},
        {"60,00", "5,00", "60,00", "5,00", "R$ 0,00", form->edtVlrPago1, nullptr},
        {"3,00", "120,00", "0,00", "120,00", "R$ 0,00", form->edtVlrPago1, vk::frente::kMsgTrocoMaiorQueForma},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.primeiro);
        // Emptied so that the second amount of the previous row does not count in this one.
        form->edtVlrPago2->clear();
        digita(form->edtVlrPago1, QLatin1String(c.primeiro));
        if (c.aviso) dialogs.expect(QString::fromUtf8(c.aviso)).click(QStringLiteral("OK"));
        if (c.segundo) digita(form->edtVlrPago2, QLatin1String(c.segundo));
        EXPECT_EQ(form->edtVlrPago1->text(), QLatin1String(c.primeiroFica));
        EXPECT_EQ(form->edtVlrPago2->text(), QLatin1String(c.segundoFica));
        EXPECT_EQ(form->lblTroco->text(), QLatin1String(c.troco));
        if (c.foco) EXPECT_EQ(form->focusWidget(), c.foco);
    }
    // The close's recompute keeps the typed split.
    digita(form->edtVlrPago1, QStringLiteral("70,00"));
    digita(form->edtVlrPago2, QStringLiteral("30,00"));
    // 70,00 and 30,00 cover the sale exactly; a recompute that put the whole total back into the
    // first form would show 100,00 there.
    form->executa_os_onExit();
    EXPECT_EQ(form->edtVlrPago1->text(), QStringLiteral("70,00"));
    EXPECT_EQ(form->edtVlrPago2->text(), QStringLiteral("30,00"));
    form->ajusta_valor_pago_1_2_formas();
    EXPECT_EQ(form->edtVlrPago1->text(), QStringLiteral("70,00"));
}

TEST_F(Pagamento, PaymentFormsTakeTheirCanonicalText)
{
    ajuste(QStringLiteral("chkLancaChqPre"), QStringLiteral("SIM"));
    vendeEAbre(QStringLiteral("4230"));
    // Positions depend on the order of the combo's list: this test relies on 8 and 4, and the
    // credit sale in vendaAPrazo() on 5. An entry picked from the list is replaced by its
    // canonical text on exit, while the same words typed by hand further down stay as they are.
    form->comboForma->setCurrentIndex(8);
    EXPECT_EQ(form->comboForma->currentText(), QStringLiteral("Cheque Cons"));
    form->edtFormaExit();
    EXPECT_EQ(form->comboForma->currentText(), QStringLiteral("Cheque"));
    form->comboForma->setCurrentIndex(4);
    form->edtFormaExit();
    EXPECT_TRUE(form->btnLancaCheque->isVisible()); // "Cheque Pre" with cheques typed at the counter
    // No cheque typed for what the form pays: the cashier decides.
    form->edtVlrPago1->setText(QStringLiteral("42,30"));
    dialogs.expect(QStringLiteral("Valor dos cheques lancados e diferente do valor pago.")).click(QStringLiteral("Não"));
    EXPECT_FALSE(form->VerificavlrAc());
    form->comboForma->setEditText(QStringLiteral("Fiado"));
    dialogs.expect(QString::fromUtf8("Forma de pagamento não informada.")).click(QStringLiteral("OK"));
    form->edtFormaExit();
    // An unknown form is reported but left in the box, so that the cashier can correct it.
    EXPECT_EQ(form->comboForma->currentText(), QStringLiteral("Fiado"));
    // A typed form that is known passes as typed.
    for (const char* digitada : {"ticket", "Cheque Cons"}) {
        form->comboForma->lineEdit()->clear();
        QTest::keyClicks(form->comboForma->lineEdit(), QLatin1String(digitada));
        form->edtFormaExit();
        EXPECT_EQ(form->comboForma->currentText(), QLatin1String(digitada));
    }
    // The button that came with "Cheque Pre" has to go once another form is in the box.
    EXPECT_FALSE(form->btnLancaCheque->isVisible());
}

TEST_F(Pagamento, TheCustomersDocumentIsCheckedByItsDigits)
{
    vendeEAbre(QStringLiteral("4230"));
    struct Caso {
        const char* doc;
        const char* aviso;
    };
    // By the usual modulo 11 rule 111.444.777 gives weighted sums of 162 and 204, with remainders
    // 8 and 6, hence the check digits 11 - 8 = 3 and 11 - 6 = 5; ending in 36 therefore fails. An
    // incomplete number fails too: ten digits are reported as a CPF and twelve as a CNPJ. An empty
    // box passes, as the document is optional here.
    const Caso casos[] = {
        {"", nullptr},
        {"7", nullptr}, // one digit is not checked
        {"111.444.777-35", nullptr},
        {"111.444.777-36", "CPF Inválido"},
        {"1234567890", "CPF Inválido"},
        {"11.222.333/0001-81", nullptr},
        {"112223330001", "CNPJ Inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doc);
        form->edtCpf->setText(QLatin1String(c.doc));
        if (c.aviso) dialogs.expect(QString::fromUtf8(c.aviso)).click(QStringLiteral("OK"));
        EXPECT_EQ(form->VerificavlrAc(), c.aviso == nullptr);
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(Pagamento, TheChangeDonationStaysWithinTheChange)
{
    struct Caso {
        const char* digitado;
        bool aceita;
    };
    // The change is 0,50 and may be given away whole; one cent more or a negative amount is
    // refused.
    const Caso casos[] = {{"0,40", true}, {"0,50", true}, {"0,51", false}, {"-0,01", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // The checks run when the dialog appears, before the amount is typed over, so they see the
        // whole change proposed as the donation. The returned handle lets further answers be added
        // for the same dialog.
        auto& a = dialogs.inspect([](QDialog& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Programa: Creche"));
            EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtTroco"))->text(), QStringLiteral("0,50"));
        });
        a.fill(QStringLiteral("edtTroco"), QLatin1String(c.digitado)).click(QStringLiteral("Confirma"));
        if (!c.aceita) {
            // Refused: the change comes back, and the cashier cancels.
            dialogs.expect(QStringLiteral("Valor do troco invalido")).click(QStringLiteral("OK"));
            // A refusal leaves the dialog open, so this second look and the cancel are chained to
            // the same handle, after the message box has been answered.
            a.inspect([](QDialog& dlg) { EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtTroco"))->text(), QStringLiteral("0,50")); })
                .click(QStringLiteral("Cancela"));
        }
        const double doado = TfrmLerTroco::doacao(QStringLiteral("Programa: Creche"), QStringLiteral("Valor da doação"),
                                                  QStringLiteral("Creche"), vk::Decimal::parse(QStringLiteral("0.5")))
                                 .toDouble();
        EXPECT_DOUBLE_EQ(doado, c.aceita ? QString::fromLatin1(c.digitado).replace(',', '.').toDouble() : 0.0);
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(Pagamento, TheNamePromptAnswersWhatWasTyped)
{
    dialogs.fill(QStringLiteral("edtCliente"), QStringLiteral("JOSE")).fill(QStringLiteral("edtCpf"), QStringLiteral("111.444.777-35"))
        .click(QStringLiteral("Confirma"));
    TfrmLerCpfNome p;
    // The window is a local object and outlives its modal run, so its boxes can still be read
    // after "Confirma" has closed it.
    ASSERT_EQ(vk::ui::execModal(p), int(QDialog::Accepted));
    EXPECT_EQ(p.edtCliente->text(), QStringLiteral("JOSE"));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Selecionar por ..."));
}

// ---- Instalments ----

class Crediario : public Pagamento {
protected:
    void SetUp() override
    {
        Pagamento::SetUp();
        if (HasFatalFailure()) return;
        // Builds on the payment fixture by switching the instalments on and supplying the customer
        // module that dtmClientes points to.
        ajuste(QStringLiteral("chkParcelas"), QStringLiteral("SIM"));
        clientes = std::make_unique<TdtmClientes>();
        dtmClientes = clientes.get();
    }
    void TearDown() override
    {
        // clientes owns the object and dtmClientes merely points to it, so the pointer is cleared
        // first and is never left dangling while the module is destroyed.
        dtmClientes = nullptr;
        clientes.reset();
        Pagamento::TearDown();
    }
    // A credit sale of 100.00 for customer 12, up to the instalment panel.
    void vendaAPrazo()
    {
        // A test that needs customer 12 with special data, such as a credit limit, inserts it
        // beforehand; the row is added here just when it is missing, so that the code stays
        // unique.
        if (receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = 12")).isEmpty())
            cliente(12, QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"), dia);
        vendeEAbre(QStringLiteral("10000"));
        form->comboForma->setCurrentIndex(5);
        form->edtCod->setText(QStringLiteral("12"));
        form->CodClienteSugerido = 0;
        digita(form->edtCod, QStringLiteral("12"));
        ASSERT_EQ(form->edtCliente->text(), QStringLiteral("MARIA"));
        // Leaving this address box with Return, with the customer found and the credit form
        // chosen, is what brings up the instalment panel.
        QTest::keyClick(form->edtEnd2, Qt::Key_Return);
        ASSERT_TRUE(form->PanelCrediario->isVisible());
        EXPECT_EQ(form->edtValorTit->text(), QStringLiteral("100,00"));
    }
    void termos(const char* entrada, const char* vezes, const char* periodo)
    {
        // The boxes are filled in the panel's order, and leaving the last one generates the rows:
        // callers read linhas() straight afterwards without pressing btnGeraPar.
        digita(form->edtEntrada, QLatin1String(entrada));
        digita(form->edtVezes, QLatin1String(vezes));
        digita(form->edtPeriodo, QLatin1String(periodo));
        digita(form->edtTaxaJD, QStringLiteral("0"));
    }
    struct Linha {
        int numero;
        QDate vencimento;
        QString valor;
    };
    QList<Linha> linhas()
    {
        QList<Linha> r;
        auto& t = form->tblParcelaTMP;
        // This moves the table's own cursor and leaves it past the last row, so whoever edits a
        // row afterwards must position the table first, as mudaPrimeira() does.
        for (t.First(); !t.Eof(); t.Next())
            r.append({t.FieldByName(QStringLiteral("nro_par")).AsInteger(), t.FieldByName(QStringLiteral("dtv_par")).AsDate(),
                      t.FieldByName(QStringLiteral("vlr_Par")).AsDecimal().toString()});
        return r;
    }
    // A hand edit of the first instalment, as the grid makes it.
    void mudaPrimeira(const QString& campo, const QVariant& valor)
    {
        auto& t = form->tblParcelaTMP;
        t.First();
        t.Edit();
        t.FieldByName(campo).setValue(valor);
        t.Post();
    }
    QDate dataImpressora()
    {
        QString s;
        // Due dates are counted from the fiscal printer's date, so the expected dates are taken
        // from the same source and not straight from the computer's clock.
        front->Fiscal_StatusECF(3, s);
        return vk::frente::dataDaImpressora(s, QDate::currentDate());
    }
    QString dia; // the customer's due day, set before vendaAPrazo
    std::unique_ptr<TdtmClientes> clientes;
};

TEST_F(Crediario, OneHundredInThreeWithTheRestOnTheLast)
{
    vendaAPrazo();
    termos("0", "3", "15");
    const auto l = linhas();
    ASSERT_EQ(l.size(), 3);
    const QDate base = dataImpressora();
    // 100,00 / 3 is cut to 33,33; two of those make 66,66 and the last row takes the remaining
    // 33,34, so the sum closes to the cent.
    const char* valores[] = {"33.33", "33.33", "33.34"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l[i].numero, i + 1);
        EXPECT_EQ(l[i].valor, QLatin1String(valores[i]));
        // A period of 15 counts plain days: 15, 30 and 45 after the base. The tests with a period
        // of 30 expect calendar months instead.
        EXPECT_EQ(l[i].vencimento, base.addDays(15 * (i + 1)));
    }
    EXPECT_EQ(form->focusWidget(), form->btnConfirmar);
    EXPECT_TRUE(form->verificaSomaParcelas(true));
    EXPECT_TRUE(form->LinhasVerificacaoParcelas().isEmpty());
}

TEST_F(Crediario, ADownPaymentNumbersTheInstalmentsFromTwo)
{
    vendaAPrazo();
    termos("10,00", "3", "30");
    EXPECT_EQ(form->Parcelado->text(), QStringLiteral("90,00"));
    const auto l = linhas();
    ASSERT_EQ(l.size(), 3);
    // The date is carried from row to row. Starting on 31 January of a common year this gives 28
    // February and then 28 March, where adding two months to the base at once would give 31 March.
    QDate vencimento = dataImpressora();
    for (int i = 0; i < 3; ++i) {
        // The down payment counts as number 1, so the three rows are 2, 3 and 4. They share 100,00
        // - 10,00 = 90,00, which is 30,00 each.
        EXPECT_EQ(l[i].numero, i + 2);
        EXPECT_EQ(l[i].valor, QStringLiteral("30.00"));
        vencimento = vencimento.addMonths(1); // a calendar month after the previous one
        EXPECT_EQ(l[i].vencimento, vencimento);
    }
    // Generating again asks first.
    dialogs.expect(QStringLiteral("Parcelas geradas.")).click(QStringLiteral("Não"));
    form->btnGeraPar->click();
    // "Não" keeps the rows already generated, neither doubling nor emptying them.
    EXPECT_EQ(linhas().size(), 3);
    // The terms are kept for the next sale at this workstation.
    EXPECT_TRUE(form->VerificaTermosParcelas());
    EXPECT_EQ(linhasEm(*aplicativo, QStringLiteral("SELECT NRO_PARCELAS, PERIODO_MEDIO FROM CONFIG")), QStringList{QStringLiteral("3|30")});
}

TEST_F(Crediario, TenPercentInterestForThreeInstalments)
{
    ajuste(QStringLiteral("chkCalcularjuros"), QStringLiteral("SIM"));
    // Each line of this setting is a number of instalments and its interest in percent. Three
    // instalments take 10 percent, charged on what is financed and not on the down payment: 90,00
    // becomes 99,00, the title 109,00 and each row 33,00.
    config->Grava_Valor_ReferenciaMemo(QStringLiteral("Memojuros"), QStringLiteral("2=5\r\n3=10,0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vendaAPrazo();
    termos("10,00", "3", "30");
    EXPECT_EQ(form->edtValorTit->text(), QStringLiteral("109,00"));
    EXPECT_EQ(form->Parcelado->text(), QStringLiteral("99,00"));
    for (const Linha& l : linhas()) EXPECT_EQ(l.valor, QStringLiteral("33.00"));
    EXPECT_TRUE(form->verificaSomaParcelas(true));
}

TEST_F(Crediario, TheCustomersDueDayFallsOnTheLastDayOfAShortMonth)
{
    dia = QStringLiteral("31");
    vendaAPrazo();
    termos("0", "3", "30");
    // With a due day on the customer's record the rows are counted from a base adjusted to that
    // day, no longer from the printer's date itself.
    const QDate base = vk::frente::baseDoDiaVencimento(dataImpressora(), 31);
    const auto l = linhas();
    ASSERT_EQ(l.size(), 3);
    // Each a calendar month after the previous one: the day a month lacks falls on its last day
    // and the later instalments keep it.
    EXPECT_EQ(l[0].vencimento, base.addMonths(1));
    EXPECT_EQ(l[1].vencimento, l[0].vencimento.addMonths(1));
    EXPECT_EQ(l[2].vencimento, l[1].vencimento.addMonths(1));
    EXPECT_EQ(l[0].vencimento.day(), base.day());
}

TEST_F(Crediario, AHandEditIsTakenBackFromTheLastRowAndRowsCannotBeAdded)
{
    vendaAPrazo();
    termos("0", "3", "30");
    auto& t = form->tblParcelaTMP;
    // 38,33 + 33,33 + 33,34 is 105,00, so the 5,00 in excess comes off the last row, which goes
    // from 33,34 to 28,34.
    mudaPrimeira(QStringLiteral("vlr_Par"), d("38.33"));
    dialogs.expect(QStringLiteral("A soma das parcelas não fecha com o valor total do pedido")).click(QStringLiteral("OK"));
    form->confPar->click();
    EXPECT_EQ(linhas().last().valor, QStringLiteral("28.34"));
    EXPECT_TRUE(form->verificaSomaParcelas(true));
    // A row typed in the grid goes at once.
    t.Append();
    // Pending events are run before counting, because the removal of the appended row may wait for
    // the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(Crediario, ARowDatedYesterdayBlocksTheClose)
{
    vendaAPrazo();
    termos("10,00", "3", "30");
    // The amounts still add up, so the date alone makes the check fail. With a down payment the
    // first row is number 2, which is the number the message gives.
    mudaPrimeira(QStringLiteral("dtv_par"), QDate::currentDate().addDays(-1));
    dialogs.expect(QString::fromUtf8("Vencimento menor que emissão.")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->verificaSomaParcelas(true));
    EXPECT_EQ(form->LinhasVerificacaoParcelas(), QString::fromUtf8("Vencimento da parcela nro= 2 é menor que a emissão.\r\n"));
}

TEST_F(Crediario, ZeroInstalmentsAreRefusedAndTheTermsShowAgain)
{
    vendaAPrazo();
    dialogs.expect(QString::fromUtf8("Número de parcelas não informado.")).click(QStringLiteral("OK"));
    termos("0", "0", "30");
    EXPECT_TRUE(form->tblParcelaTMP.IsEmpty());
    // The close's checks: each failing one says so, and the terms come back.
    form->btnRet2->click();
    form->edtCod->setText(QStringLiteral("0"));
    form->Parcelado->setText(QStringLiteral("0,00"));
    // The messages are queued in the order they must appear: a failed check does not stop the
    // following ones, so all three come up in a single call.
    for (const char* aviso : {"Valor parcelado não informado.", "Número de parcelas não informado.", "Código do cliente não informado."})
        dialogs.expect(QString::fromUtf8(aviso)).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->VerificaTermosParcelas());
    EXPECT_TRUE(form->PanelCrediario->isVisible());
    EXPECT_EQ(form->LinhasVerificacaoParcelas(),
              QString::fromUtf8("As parcelas não foram geradas.\r\nA soma das parcelas é diferente do valor parcelado.\r\n"
                                "Cliente não informado para venda a prazo.\r\n"));
}

// ---- The customer ----

class Cliente : public Crediario {};

TEST_F(Cliente, ACpfFindsTheCustomerWithOrWithoutItsMask)
{
    cliente(12, QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"));
    ajuste(QStringLiteral("chkCadAutoPDV"), QStringLiteral("SIM"));
    vendeEAbre(QStringLiteral("4230"));
    for (const char* doc : {"11144477735", "111.444.777-35"}) {
        SCOPED_TRACE(doc);
        // The code and name found in the previous pass are wiped, so that this pass has to find
        // the customer by itself.
        form->edtCod->setText(QStringLiteral("0"));
        form->edtCliente->clear();
        digita(form->edtCpf, QLatin1String(doc));
        EXPECT_EQ(form->edtCod->text(), QStringLiteral("12"));
        EXPECT_EQ(form->edtCliente->text(), QStringLiteral("MARIA"));
        EXPECT_EQ(form->edtEnd2->text(), QStringLiteral("ITAJAI - 88300-000"));
    }
    form->edtCod->setText(QStringLiteral("0"));
    digita(form->edtCpf, QStringLiteral("1114447773")); // ten digits search nothing
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("0"));
}

TEST_F(Cliente, TheCreditOfferAcceptedAndDeclined)
{
    vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE) VALUES (1, 12, :d, 25)"),
                  {{QStringLiteral("d"), QDate::currentDate()}})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    cliente(12, QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"));
    cliente(13, QStringLiteral("JOAO"), QStringLiteral("529.982.247-25"));
    vendeEAbre(QStringLiteral("4230"));
    dialogs.expect(QString::fromUtf8("Cliente com crédito disponivel de 25,00")).click(QStringLiteral("Sim"));
    digita(form->edtCod, QStringLiteral("12"));
    EXPECT_EQ(form->CreditoUsar, d("25.00"));
    // Accepting the credit moves the cashier on to the notes and sets CreditoUsar to the full
    // 25,00.
    EXPECT_EQ(form->focusWidget(), form->edtObs1);
    dialogs.expect(QString::fromUtf8("Cliente com crédito disponivel de 25,00")).click(QStringLiteral("Não"));
    digita(form->edtCod, QStringLiteral("12"));
    // Declining leaves the credit known to the sale; what goes back to zero is the amount to be
    // used.
    EXPECT_EQ(form->venda().cliente().creditoDisponivel, d("25.00"));
    EXPECT_EQ(form->CreditoUsar, Decimal());
    // Another customer starts again from nothing.
    dialogs.expect(QString::fromUtf8("Cliente com crédito disponivel de 25,00")).click(QStringLiteral("Sim"));
    digita(form->edtCod, QStringLiteral("12"));
    // The credit of customer 12 was accepted again just above, so CreditoUsar stands at 25,00 and
    // the zero checked next can come only from the change to customer 13, who has none.
    digita(form->edtCod, QStringLiteral("13"));
    EXPECT_EQ(form->CreditoUsar, Decimal());
    EXPECT_EQ(form->venda().cliente().creditoDisponivel, Decimal());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Cliente, ALoyaltyCardFindsItsCustomerOrClearsTheCode)
{
    cliente(12, QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"));
    ajuste(QStringLiteral("chkcartao_fid"), QStringLiteral("SIM"));
    vk::db::Query(receber->mainDb, QStringLiteral("UPDATE CLIENTES SET NRO_CARTAO = '7788' WHERE CODIGO = 12"), {}).ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    vendeEAbre(QStringLiteral("4230"));
    EXPECT_TRUE(form->edtcartao->isVisible());
    digita(form->edtcartao, QStringLiteral("7788"));
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("12"));
    // A number nobody has (a quote in it reaches the database only as a value).
    for (const char* cartao : {"9999", "1' OR '1'='1"}) {
        SCOPED_TRACE(cartao);
        dialogs.expect(QString::fromUtf8("Cliente não Localizado")).click(QStringLiteral("OK"));
        digita(form->edtcartao, QLatin1String(cartao));
        // The first card left code 12 in the box; an unknown card must not leave that customer
        // attached to the sale.
        EXPECT_EQ(form->edtCod->text(), QStringLiteral("0"));
        EXPECT_TRUE(form->edtcartao->text().isEmpty());
        EXPECT_EQ(form->focusWidget(), form->edtCod);
    }
}

TEST_F(Cliente, ACreditSaleIsTestedAgainstTheLimitAtTheClose)
{
    cliente(12, QStringLiteral("MARIA"), QStringLiteral("111.444.777-35"));
    vk::db::Query(receber->mainDb, QStringLiteral("UPDATE CLIENTES SET LIMITE = 150, CREDITO = '1' WHERE CODIGO = 12"), {}).ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    vendaAPrazo();
    // The sale of 100,00 fits the limit of 150,00 while nothing else is owed.
    EXPECT_TRUE(form->TestaCreditoNoFechamento());
    // Meanwhile the customer bought on credit elsewhere.
    vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, VLR_SALDO, DATA_VEN) VALUES (12, 90, :d)"),
                  {{QStringLiteral("d"), QDate::currentDate().addDays(10)}})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    // 90,00 owed plus this sale makes 190,00, over the limit of 150,00. The debt was added after
    // the customer had been chosen, so the test at the close has to read it afresh. Cancelling the
    // dialog refuses the close.
    dialogs.expect(QString::fromUtf8("O limite de crédito sera superado")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->TestaCreditoNoFechamento());
    // A cash sale is not tested.
    form->comboForma->setCurrentIndex(0);
    // The debt is still there and no dialog is queued, so the result comes from the form of
    // payment alone.
    EXPECT_TRUE(form->TestaCreditoNoFechamento());
}

TEST_F(Cliente, ACompanyShowsItsCnpjAndItsSalespersonTakesOver)
{
    // The salesperson is written through the application's module and the customer through the
    // receivables, so each needs its own commit.
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (2, 'BRUNO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::db::Query(receber->mainDb,
                  QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CNPJ, COD_VEN) "
                                 "VALUES (20, 'LOJA', 'A', 'J', '', '11.222.333/0001-81', 2)"),
                  {})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    vendeEAbre(QStringLiteral("4230"));
    // The customer's record names salesperson 2, who replaces the one of the sale; the cashier is
    // told, and both salesperson boxes must agree.
    dialogs.expect(QStringLiteral("Vendedor alterado.")).click(QStringLiteral("OK"));
    digita(form->edtCod, QStringLiteral("20"));
    // The CPF column is empty for this type "J" customer, and the same box shows the CNPJ instead.
    EXPECT_EQ(form->edtCpf->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->edtVendedor->currentData().toInt(), 2);
    EXPECT_EQ(form->edtVend->currentData().toInt(), 2);
    // The credit enquiry needs a customer.
    form->edtCod->setText(QStringLiteral("0"));
    dialogs.expect(QString::fromUtf8("Código de cliente não informado")).click(QStringLiteral("Fechar"));
    form->btnPositivocliente->click();
}

} // namespace
