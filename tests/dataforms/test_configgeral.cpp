// The general configuration form: every catalogued key round-trips through the store, the
// defaults of a new database, the password rules, the two-key texts, the printer lists per
// computer and the form's own edges.
#include <tests/support/DbFixture.h>

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigCatalogo.h>
#include <data/ImpressorasPorComputador.h>
#include <data/dtmAplicativo.h>
#include <configuracao/frmConfigGeral.h>
#include <platform/db/Query.h>
#include <platform/os/Secrets.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <functional>
#include <QLineEdit>
#include <QSet>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <tests/support/Fiacao.h>

using vk::config::ChaveConfig;
using vk::config::Controle;
using vk::config::Gravacao;
using vk::config::GrupoRadio;
using vk::db::Query;

// googletest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString itself. The two macros open and close that namespace when Qt was built with one and
// expand to nothing otherwise.
QT_BEGIN_NAMESPACE
// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Shared ground of the tests below: abre() builds a form from the store, c() reaches into its
// controls, le() and sql1() look at what was really kept. A test must call abre() before c(),
// because form is null until then.
class ConfigGeralTest : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it prepares the data modules. The global ger_uteis
        // then points at a member of this fixture, so TearDown has to clear it before the fixture
        // goes away.
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
    }
    void TearDown() override
    {
        // The form goes first, while the data modules and ger_uteis still exist. Left to the
        // unique_ptr, it would be destroyed only after the base TearDown had already run.
        form.reset();
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }
    // Opens the form as if for the first time: the old one is destroyed before the new one is
    // built, so whatever the controls show afterwards was loaded and not left over. Every control
    // pointer obtained earlier is dangling after this call.
    TfrmConfigGeral& abre()
    {
        form.reset();
        form = std::make_unique<TfrmConfigGeral>(vk::test::contextoDaFiacao());
        form->CarregaTudo();
        return *form;
    }
    // Reads through the store and not through the form, so a check with le() proves that a value
    // was written and not merely displayed.
    QString le(const QString& chave) { return config->Busca_Valor_Referencia(chave); }
    QString sql1(const QString& sql)
    {
        Query q(aplicativo->mainDb, &aplicativo->mainTx);
        q.setSql(sql);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }
    template <class T>
    T* c(const char* nome)
    {
        // The ASSERT macros need a function returning void, so a missing control is recorded here
        // with EXPECT and its name, and null is returned to the caller.
        T* w = form->controle<T>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // Declared before form, so that C++ destroys it after form.
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TfrmConfigGeral> form;
};

// The state of a control as text, to compare two openings.
QString estado(TfrmConfigGeral& f, const ChaveConfig& k)
{
    QWidget* w = f.controle<QWidget>(k.chave);
    if (auto* chk = qobject_cast<QCheckBox*>(w)) return chk->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    // A lookup is compared by the data of its current item alone, so its position in the list may
    // differ between two openings. This test must stay ahead of the general combo box case, which
    // would otherwise take lookups too.
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && k.controle == Controle::Lookup) return cb->currentData().toString();
    // Index, text and data are joined, for example "2|text|data", so that a free text with index
    // -1 differs from the same text picked from the list.
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return QString::number(cb->currentIndex()) + QLatin1Char('|') + cb->currentText() + QLatin1Char('|')
               + cb->currentData().toString();
    if (auto* r = qobject_cast<GrupoRadio*>(w)) return QString::number(r->ItemIndex());
    return QStringLiteral("?");
}

// A value different from any default, put into the control as a user would.
void poeValorTeste(TfrmConfigGeral& f, const ChaveConfig& k)
{
    QWidget* w = f.controle<QWidget>(k.chave);
    if (auto* chk = qobject_cast<QCheckBox*>(w)) {
        // The opposite of the default, so a box that was not saved falls back to its default on
        // reopening and fails the comparison.
        chk->setChecked(!TextoParaBooleano(k.padrao));
    } else if (auto* r = qobject_cast<GrupoRadio*>(w)) {
        r->setItemIndex(r->count() - 1);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // The line break exercises the conversion of line ends and the accented letters exercise
        // the character set on the way to the store and back.
        m->setPlainText(k.chave.left(10) + QStringLiteral(" linha 1\nlinha 2 com acentuação"));
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // A lookup over an empty table has nothing to select. The added item carries "77" as its
        // data because estado() and formaGravada() read the data of a lookup, not its text.
        if (k.controle == Controle::Lookup && cb->count() == 0) cb->addItem(QStringLiteral("Natureza teste"), QStringLiteral("77"));
        // The last item is the one least likely to be a default. A list without items gets a text
        // of its own, made from the first ten characters of the key.
        if (cb->count() > 0) cb->setCurrentIndex(cb->count() - 1);
        else cb->setCurrentText(QStringLiteral("Livre ") + k.chave.left(10));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (k.controle == Controle::Numero) {
            // The fraction in "12.5" shows whether a decimal key keeps its decimals; an integer
            // key gets a value without one.
            e->setText(k.gravacao == Gravacao::Inteiro ? QStringLiteral("7") : QStringLiteral("12.5"));
        } else if (k.controle == Controle::Mascara) {
            QString t;
            // Only the part of the mask before the first semicolon describes the characters. Digit
            // places become 4, letter places become B and the rest is copied, so "(00) AA;1" gives
            // "(44) BB".
            for (QChar ch : k.mascara.section(QLatin1Char(';'), 0, 0))
                t += QStringLiteral("09#").contains(ch) ? QLatin1Char('4') : QStringLiteral("AaNnXx").contains(ch) ? QLatin1Char('B') : ch;
            e->setText(t);
        } else {
            // Long enough to show the 50-character rule where the key is kept over two keys.
            int n = k.gravacao == Gravacao::DuasChaves ? 70 : std::min(k.tamanho > 0 ? k.tamanho : 30, 30);
            // A password is kept whole or refused (its edit cuts nothing): the test's one fits.
            if (k.gravacao == Gravacao::Cifrada && !k.longo) n = std::min(n, vk::os::secretCapacity(colunaSenha(k.chave)));
            // The key comes first so that two values stored in each other's place differ. The cut
            // follows n: a tamanho of 10 gives 10 characters, 0 or 200 gives 30, a password no
            // more than its column can hold enciphered, and a two-key text up to 70.
            QString t = k.chave + QStringLiteral("-valor-de-teste-0123456789-0123456789-0123456789-0123456789");
            e->setText(t.left(n));
        }
    }
}

// What the store must hold for a control's state, written from the rules of the catalogue.
QString formaGravada(TfrmConfigGeral& f, const ChaveConfig& k)
{
    // Works out the expected value from the control and the catalogue entry without calling the
    // form's saving code, so an error there cannot repeat itself in the expectation.
    QWidget* w = f.controle<QWidget>(k.chave);
    // The result is -1 when nothing is selected or the control has no items. Palavra then yields
    // an empty text, since value() returns a default for an index out of range.
    auto indice = [&] {
        if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentIndex();
        if (auto* r = qobject_cast<GrupoRadio*>(w)) return r->ItemIndex();
        return -1;
    };
    QString texto;
    if (auto* e = qobject_cast<QLineEdit*>(w)) texto = e->text();
    // Qt hands out memo text with a bare line feed, while the store keeps carriage return and line
    // feed. Without this step each memo of two lines would differ.
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) texto = m->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (auto* cb = qobject_cast<QComboBox*>(w))
        texto = k.controle == Controle::Lookup ? cb->currentData().toString() : cb->currentText();
    if (auto* r = qobject_cast<GrupoRadio*>(w)) texto = r->currentText();
    switch (k.gravacao) {
    case Gravacao::SimNao:
        return qobject_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO");
    case Gravacao::Numero:
    case Gravacao::Inteiro:
        // Zero is kept as an empty value, and a text that is no number counts as zero too: "0" and
        // "abc" both expect empty, while "12.5" is expected just as typed.
        return texto.toDouble() == 0 ? QString() : texto;
    case Gravacao::PrefixoItem:
        // Only the leading characters of the item are kept: with a prefixo of 2, "01 - Epson" is
        // stored as "01".
        return texto.left(k.prefixo);
    case Gravacao::IndiceItem:
        return QString::number(indice());
    case Gravacao::MarcadoDesmarcado:
        // Item 0 is the marked state; any other index, -1 included, expects DESMARCADO.
        return indice() == 0 ? QStringLiteral("MARCADO") : QStringLiteral("DESMARCADO");
    case Gravacao::Palavra:
        return k.valores.value(indice());
    case Gravacao::DuasChaves:
        // Two keys of 50 characters each hold at most 100; what goes beyond that is dropped.
        return texto.left(100);
    default:
        // Long keys live in a memo field and are expected whole, the others are cut at 50
        // characters.
        return k.longo ? texto : texto.left(50);
    }
}

// Fills every control, saves once and reopens, then compares twice for each key: the control with
// its state before, and the store with the form worked out by formaGravada(). Saving all keys
// together also brings out keys that overwrite one another.
TEST_F(ConfigGeralTest, EveryCatalogueKeyRoundTripsThroughTheStore)
{
    abre();
    QSet<QString> vistas;
    std::vector<const ChaveConfig*> chaves;
    for (const ChaveConfig& k : vk::config::catalogo()) {
        ASSERT_NE(form->controle<QWidget>(k.chave), nullptr) << "no control for " << k.chave.toStdString();
        // Keys that differ only in case count as one, and the first entry stands for all of them;
        // otherwise a later duplicate would overwrite the test value. The vector keeps pointers
        // into the catalogue, so catalogo() has to return a container that outlives this loop.
        if (vistas.contains(k.chave.toUpper())) continue;
        vistas.insert(k.chave.toUpper());
        chaves.push_back(&k);
    }
    // Guards the loops below, which would pass without checking anything if the catalogue came
    // back empty or nearly so.
    ASSERT_GT(chaves.size(), 80u);
    for (const ChaveConfig* k : chaves) poeValorTeste(*form, *k);
    // The typed passwords are noted before the save, because a reopened form shows none to compare
    // with.
    QHash<QString, QString> senhas;
    for (const ChaveConfig* k : chaves)
        if (k->controle == Controle::Senha) senhas[k->chave] = form->controle<QLineEdit>(k->chave)->text();
    ASSERT_TRUE(form->SalvarTudo());

    // Save-time rules may change controls: what counts is the state after the save.
    QHash<QString, QString> antes, gravado;
    // Both notes must be taken before the next abre(), which destroys the controls they are read
    // from.
    for (const ChaveConfig* k : chaves) {
        antes[k->chave] = estado(*form, *k);
        gravado[k->chave] = formaGravada(*form, *k);
    }
    abre();
    for (const ChaveConfig* k : chaves) {
        SCOPED_TRACE(k->chave.toStdString());
        if (k->controle == Controle::Senha) {
            // Never shown again; kept enciphered, never in the clear.
            EXPECT_EQ(estado(*form, *k), QString());
            // Long passwords are kept in the memo field and have to be read from there; le()
            // covers only the ordinary value.
            const QString guardada = k->longo ? config->Busca_Valor_ReferenciaMemo(k->chave) : le(k->chave);
            EXPECT_NE(guardada, senhas[k->chave]);
            // With "D" Trata_senha deciphers, so this proves that the stored text still leads back
            // to the typed password.
            EXPECT_EQ(config->Trata_senha(guardada, QStringLiteral("D")), senhas[k->chave]);
            continue;
        }
        EXPECT_EQ(estado(*form, *k), antes[k->chave]);
        switch (k->gravacao) {
        // These keys have no value of their own under their name in the store, so only the
        // comparison of the controls applies.
        case Gravacao::Nenhuma:
            break;
        case Gravacao::DuasChaves:
            // The joined text alone would not show where the split falls, so the first key is also
            // checked against the first 50 characters.
            EXPECT_EQ(config->BuscaTextoDuasChaves(k->chavesGravadas.value(0), k->chavesGravadas.value(1)),
                      gravado[k->chave]);
            EXPECT_EQ(le(k->chavesGravadas.value(0)), gravado[k->chave].left(50));
            break;
        default:
            EXPECT_EQ(k->longo ? config->Busca_Valor_ReferenciaMemo(k->chave) : le(k->chave), gravado[k->chave]);
        }
    }
}

// Opens the form on a database where nothing has been saved, so each expected value here is either
// a catalogue default or an empty control.
TEST_F(ConfigGeralTest, NewDatabaseLoadsTheDefaults)
{
    abre();
    EXPECT_EQ(c<GrupoRadio>("edtOrdemPrintProduto")->currentText(), QStringLiteral("Nome do produto"));
    for (const char* r : {"edtModeloOS", "edtComissaoOS", "edtModeloImpressaoOS", "edtEtiquetasOS"})
        EXPECT_EQ(c<GrupoRadio>(r)->ItemIndex(), 0) << r;
    EXPECT_EQ(c<QPlainTextEdit>("MEMOOS_ASS")->toPlainText(), QString());
    EXPECT_EQ(c<QLineEdit>("edtImagemOS")->text(), QString());
    EXPECT_EQ(c<QLineEdit>("edtPathBkpVorlen")->text(), QString());
    EXPECT_FALSE(c<QCheckBox>("chkSenhaPadrao")->isChecked());
    EXPECT_EQ(c<QLineEdit>("edtColunasEt")->text(), QStringLiteral("0"));
    EXPECT_EQ(c<QLineEdit>("edtNroCNaoFiscal")->text(), QStringLiteral("0"));
    // No item is selected, which differs from having the first one selected.
    EXPECT_EQ(c<QComboBox>("edtNat")->currentIndex(), -1);
    // The workstation's card-payment row is created with one copy and every service off.
    EXPECT_EQ(c<GrupoRadio>("rdNumViasTEF")->currentText(), QStringLiteral("01 via no cupom TEF"));
    for (const char* k : {"chkTefvisa", "chkTefSitef", "chkTefMP", "chkTefPOS", "chkPixSitef", "chkPixMP", "chkPixPOS"})
        EXPECT_FALSE(c<QCheckBox>(k)->isChecked()) << k;
    EXPECT_EQ(sql1(QStringLiteral("select count(*) from CONFIGTEF")), QStringLiteral("1"));
    // A new database keeps sale prices to the decimals its format shows, never whole units.
    aplicativo->AtivaConfiguracaoTEF();
    // The count of decimals and the format have to agree: 3 decimals go with the three zeros after
    // the point in "#,##0.000".
    EXPECT_EQ(aplicativo->CasasDecimaisVenda, 3);
    EXPECT_EQ(aplicativo->FormatoValorVenda, QStringLiteral("#,##0.000"));
}

// The steps build on each other: each block starts from the passwords and the mirror row that the
// one before left in the database, so they cannot be reordered.
TEST_F(ConfigGeralTest, PasswordsLeftEmptyKeepTheStoredOnes)
{
    abre();
    c<QCheckBox>("chkSenhaReimpCupom")->setChecked(true);
    c<QLineEdit>("edtSenhaReimpCupom")->setText(QStringLiteral("abc"));
    c<QCheckBox>("chkSenhaPadrao")->setChecked(true);
    c<QLineEdit>("edtSenhaPadrao")->setText(QStringLiteral("venda1"));
    c<QCheckBox>("chkSenhaDesconto")->setChecked(false); // a pump password is written only when on
    c<QLineEdit>("edtSenhaDesconto")->setText(QStringLiteral("desc"));
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(config->Trata_senha(le(QStringLiteral("edtSenhaReimpCupom")), QStringLiteral("D")), QStringLiteral("abc"));
    EXPECT_EQ(le(QStringLiteral("edtSenhaDesconto")), QString());
    // The standard password is mirrored, enciphered, in the CONFIG row whose NRO_HD is 'SENHA'.
    // The second query counts such rows, so that both a removal and a duplicate are noticed.
    const QString espelho = QStringLiteral("select MENS_CUPOM1 from CONFIG where NRO_HD = 'SENHA'");
    const QString conta = QStringLiteral("select count(*) from CONFIG where NRO_HD = 'SENHA'");
    EXPECT_EQ(config->Trata_senha(sql1(espelho), QStringLiteral("D")), QStringLiteral("venda1"));

    // A second opening shows no password; saving other settings keeps every one of them.
    abre();
    EXPECT_EQ(c<QLineEdit>("edtSenhaReimpCupom")->text(), QString());
    EXPECT_EQ(c<QLineEdit>("edtSenhaPadrao")->text(), QString());
    c<QCheckBox>("chkBaixaDiretoCP")->setChecked(true);
    // Switching this password off leaves its text stored, so "abc" is still expected after the
    // save.
    c<QCheckBox>("chkSenhaReimpCupom")->setChecked(false);
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(config->Trata_senha(le(QStringLiteral("edtSenhaReimpCupom")), QStringLiteral("D")), QStringLiteral("abc"));
    EXPECT_EQ(config->Trata_senha(sql1(espelho), QStringLiteral("D")), QStringLiteral("venda1"));
    // The second save must reuse the mirror row; a fresh insert would make the count 2.
    EXPECT_EQ(sql1(conta), QStringLiteral("1"));

    // Turning the standard password off removes the mirror row, not the stored password.
    c<QCheckBox>("chkSenhaPadrao")->setChecked(false);
    // Here the switch was on when the form was loaded and is off at the save. That change is what
    // removes the mirror row.
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(sql1(conta), QStringLiteral("0"));
    EXPECT_EQ(config->Trata_senha(le(QStringLiteral("edtSenhaPadrao")), QStringLiteral("D")), QStringLiteral("venda1"));

    // The sales-release password set by its own editor survives saves while the switch stays off.
    aplicativo->INSERTFILE(QStringLiteral("CONFIG"), {QStringLiteral("NRO_HD"), QStringLiteral("SENHA"),
                                                      QStringLiteral("MENS_CUPOM1"), vk::os::encryptSecret(QStringLiteral("libera"))});
    // The switch is already off when this form opens, so the save sees no change from on to off
    // and has to leave the newly inserted row alone.
    abre();
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(config->Trata_senha(sql1(espelho), QStringLiteral("D")), QStringLiteral("libera"));

    // Ticking the switch again with an empty edit brings the old password back.
    abre();
    c<QCheckBox>("chkSenhaPadrao")->setChecked(true);
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(sql1(conta), QStringLiteral("1"));
    // The row's own "libera" is expected and not "venda1", the text last seen under
    // edtSenhaPadrao: an empty edit must not replace a newer password with an older one.
    EXPECT_EQ(config->Trata_senha(sql1(espelho), QStringLiteral("D")), QStringLiteral("libera"));
}

TEST_F(ConfigGeralTest, TextsOverFiftyCharactersSplitOverTwoKeys)
{
    // Exactly one full key. The cases have 50, 51, 70 and 120 characters: the first leaves the
    // second key empty, the next puts a single "b" there, and the last fills both keys and loses
    // its final 20 characters.
    const QString p50(50, QLatin1Char('a'));
    struct Caso {
        QString digitado, chave1, chave2, lido;
    } casos[] = {
        {p50, p50, QString(), p50},
        {p50 + QLatin1Char('b'), p50, QStringLiteral("b"), p50 + QLatin1Char('b')},
        {p50 + QString(20, QLatin1Char('c')), p50, QString(20, QLatin1Char('c')), p50 + QString(20, QLatin1Char('c'))},
        {p50 + QString(70, QLatin1Char('d')), p50, QString(50, QLatin1Char('d')), p50 + QString(50, QLatin1Char('d'))},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado.size());
        abre();
        QTest::keyClicks(c<QLineEdit>("edtPathBkpVorlen"), QString()); // focus only
        // From the second case on, the edit opens with the text saved by the case before, and
        // typing would add to it.
        c<QLineEdit>("edtPathBkpVorlen")->clear();
        QTest::keyClicks(c<QLineEdit>("edtPathBkpVorlen"), k.digitado);
        ASSERT_TRUE(form->SalvarTudo());
        EXPECT_EQ(le(QStringLiteral("edtPathBkpVorlen1")), k.chave1);
        EXPECT_EQ(le(QStringLiteral("edtPathBkpVorlen2")), k.chave2);
        abre();
        EXPECT_EQ(c<QLineEdit>("edtPathBkpVorlen")->text(), k.lido);
    }
}

TEST_F(ConfigGeralTest, PrinterListsPerComputerAreChosenAndReadBack)
{
    abre();
    auto* memo = c<QPlainTextEdit>("memo_imp_pcs_MdCupom");
    // This choice is what makes the list per computer count; with a fixed port selected the list
    // is not consulted.
    c<QComboBox>("edtPortaMdCupom")->setCurrentText(QStringLiteral("Config do PC"));

    // "Voltar" after adding rows leaves the list as it was.
    form->findChild<QToolButton*>(QStringLiteral("btnConfigImpPc4"))->click();
    EXPECT_TRUE(form->painelImpressorasVisivel());
    EXPECT_EQ(form->tblImpressorasPc.RecordCount(), 0);
    form->findChild<QToolButton*>(QStringLiteral("btnIncluirImp"))->click();
    form->findChild<QToolButton*>(QStringLiteral("btnVoltaImp"))->click();
    EXPECT_FALSE(form->painelImpressorasVisivel());
    // The grid works on a copy of the list, and only btnOkImp writes it back to the memo, so the
    // added row is gone.
    EXPECT_EQ(memo->toPlainText(), QString());

    // A row typed in the editor and confirmed.
    form->btnConfigImpPcClick(4);
    form->findChild<QToolButton*>(QStringLiteral("btnIncluirImp"))->click();
    // The row is made for the machine running the test, because Busca_Saida_Impressao_Documentos
    // further down looks for the row of the current computer.
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edtNomePc")), NomeDoComputador());
    auto* modelo = form->findChild<QComboBox*>(QStringLiteral("cbModeloImpressoraPc"));
    modelo->setCurrentIndex(4);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. The test
    // sends it by hand so that the form's handler copies the choice into the row.
    emit modelo->activated(4);
    auto* porta = form->findChild<QComboBox*>(QStringLiteral("cbPortaImpressoraPc"));
    porta->setCurrentIndex(2);
    emit porta->activated(2);
    form->findChild<QToolButton*>(QStringLiteral("btnOkImp"))->click();
    // One row is computer, model code, port and model text, each closed by "^". Model item 4 gives
    // code 13 and port item 2 gives COM3; the lookup after the save turns them round into
    // "COM3^13".
    EXPECT_EQ(memo->toPlainText(), NomeDoComputador() + QStringLiteral("^13^COM3^13 - Saida epson ( dll/com )^"));
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(form->Busca_Saida_Impressao_Documentos(QStringLiteral("edtPortaMdCupom"), QStringLiteral("memo_imp_pcs_MdCupom")),
              QStringLiteral("COM3^13"));
    // Reopening the editor on another, empty list shows an empty grid.
    abre();
    form->btnConfigImpPcClick(1);
    EXPECT_EQ(form->tblImpressorasPc.RecordCount(), 0);
    form->btnVoltaImpClick();

    // A fixed output wins whatever the list holds.
    config->Grava_Valor_Referencia(QStringLiteral("edtPortaMdCupom"), QStringLiteral("COM2"));
    // The value was written straight to the store while the open form still shows its old choice,
    // so this also proves that the answer comes from the store. A fixed port is returned in lower
    // case with model code 0.
    EXPECT_EQ(form->Busca_Saida_Impressao_Documentos(QStringLiteral("edtPortaMdCupom"), QStringLiteral("memo_imp_pcs_MdCupom")),
              QStringLiteral("com2^0"));

    // Two rows parted by carriage return and line feed. "caixa01" finds CAIXA although the case
    // differs and the name goes on, "BALCAO-2" finds BALCAO in the same way, and GERENCIA matches
    // no row and yields "^", an empty port and an empty code.
    const QString lista = QStringLiteral("CAIXA^11^COM1^11 - Saida daruma ( dll/com )^\r\nBALCAO^12^LPT1^12 - Saida bematech ( dll/com )^");
    struct Caso {
        const char* saida;
        const char* computador;
        const char* esperado;
    } casos[] = {{"Config do PC", "caixa01", "COM1^11"},
                 {"Config do PC", "BALCAO-2", "LPT1^12"},
                 {"Config do PC", "GERENCIA", "^"},
                 {"LPT1", "caixa01", "lpt1^0"}};
    for (const Caso& k : casos)
        EXPECT_EQ(vk::config::saidaImpressao(QLatin1String(k.saida), lista, QLatin1String(k.computador)),
                  QLatin1String(k.esperado))
            << k.computador;

    // The codes after the equals sign become bytes: #27 is escape, #77 is M and #0 is a zero byte,
    // with a line end put in front. The length 5 is given because QByteArray would otherwise stop
    // at the zero byte.
    EXPECT_EQ(vk::config::comandoCompactacao(QStringLiteral("01 - Epson = #27 + #77 + #0")), QByteArray("\r\n\x1bM\0", 5));
    // Without any # code the result is wholly empty, without even the leading line end.
    for (const char* t : {"00 - Sem comando de compactação", "", "xx"})
        EXPECT_TRUE(vk::config::comandoCompactacao(QString::fromUtf8(t)).isEmpty()) << t;
}

TEST_F(ConfigGeralTest, TheFormEditsTheProgramsOneStoreAndNeverReplacesIt)
{
    // The address is kept because the test is about identity: a form working on a copy with equal
    // values would still be wrong.
    ConfigGeralStore* const programa = configGeral;
    ASSERT_EQ(programa, config.get());
    abre();
    EXPECT_EQ(configGeral, programa);
    EXPECT_EQ(&form->config(), programa);
    c<QLineEdit>("edtnomeForOutros")->setText(QStringLiteral("Vale troca"));
    c<QPlainTextEdit>("MEMOJUROS")->setPlainText(QStringLiteral("3=2,5\n6=4"));
    ASSERT_TRUE(form->SalvarTudo());

    // The program's store reads the saved values and holds the lists rebuilt from them.
    EXPECT_EQ(configGeral, programa);
    EXPECT_EQ(le(QStringLiteral("edtnomeForOutros")), QStringLiteral("Vale troca"));
    QStringList juros;
    // Saving rebuilds this table from the memo lines in their order. The decimal comma of "3=2,5"
    // comes back as a point, hence "3=2.5" in the expectation.
    for (config->tblJuros.First(); !config->tblJuros.Eof(); config->tblJuros.Next())
        juros << config->tblJuros.FieldByName("parcela").AsString() + QLatin1Char('=') + config->tblJuros.FieldByName("valor").AsString();
    EXPECT_EQ(juros, (QStringList{QStringLiteral("3=2.5"), QStringLiteral("6=4")}));

    // Closing the form leaves the store of the run where it was.
    form.reset();
    // The form only borrows the store, so destroying it must neither clear the global pointer nor
    // free the object, which the next line still reads.
    EXPECT_EQ(configGeral, programa);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtnomeForOutros")), QStringLiteral("Vale troca"));
}

TEST_F(ConfigGeralTest, FormEdges)
{
    // The next non-fiscal coupon follows the number typed.
    abre();
    c<QLineEdit>("edtNroCNaoFiscal")->setText(QStringLiteral("500"));
    ASSERT_TRUE(form->SalvarTudo());
    // gen_id advances the generator by 1 and returns the new value, so 501 means that the save had
    // set it to 500. Reading it a second time would give 502.
    EXPECT_EQ(sql1(QStringLiteral("select gen_id(GERA_CODIGO_CUPOM_NF, 1) from rdb$database")), QStringLiteral("501"));

    // Each opening reads afresh what another workstation committed in between.
    form->FormActivate();
    EXPECT_FALSE(c<QCheckBox>("chkBaixaDiretoCP")->isChecked());
    // This text is never saved. After FormClose and FormActivate the edit has to show the stored
    // "0" again.
    c<QLineEdit>("edtColunasEt")->setText(QStringLiteral("9"));
    form->FormClose();
    {
        // The second workstation changes the row created by the save above, addressing the key in
        // upper case, and must commit before this workstation can see the value.
        auto outra = segundaEstacao();
        outra->UPDATEFILE(QStringLiteral("Config_Geral"), QStringLiteral("Campo_Valor = :v"), QStringLiteral("Campo_Ref = :r"),
                          {{QStringLiteral("v"), QStringLiteral("SIM")}, {QStringLiteral("r"), QStringLiteral("CHKBAIXADIRETOCP")}});
        ASSERT_TRUE(outra->dtmCommit());
    }
    ASSERT_TRUE(aplicativo->dtmCommit()); // a new snapshot for this workstation
    form->FormActivate();
    EXPECT_TRUE(c<QCheckBox>("chkBaixaDiretoCP")->isChecked());
    EXPECT_EQ(c<QLineEdit>("edtColunasEt")->text(), QStringLiteral("0"));

    // A workshop prints the custom forms 01, 03 and 04 graphically; form 02 stays.
    struct Caso {
        int impressao;
        const char* gravado;
        int mostrado;
    } casos[] = {{4, "MODO GRAFICO", 1}, {3, "MODO FORM MOD 02", 3}};
    for (const Caso& k : casos) {
        // Item 0 is the workshop, the model for which the save rule applies. Printing item 4 is
        // then stored as "MODO GRAFICO" and the control itself moves to item 1, while item 3
        // passes unchanged.
        c<GrupoRadio>("edtModeloOS")->setItemIndex(0);
        c<GrupoRadio>("edtModeloImpressaoOS")->setItemIndex(k.impressao);
        ASSERT_TRUE(form->SalvarTudo());
        EXPECT_EQ(le(QStringLiteral("edtModeloImpressaoOS")), QLatin1String(k.gravado));
        EXPECT_EQ(c<GrupoRadio>("edtModeloImpressaoOS")->ItemIndex(), k.mostrado);
    }
    // This combo box is kept under two keys, the model code as text and the position in the list
    // as a number, and both must follow the same choice.
    c<QComboBox>("Modelo_MdCupom")->setCurrentIndex(2);
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(le(QStringLiteral("Modelo_MdCupom")), QStringLiteral("011"));
    EXPECT_EQ(le(QStringLiteral("ModeloIdx_MdCupom")), QStringLiteral("2"));
    // Written in lower case on purpose: the stored word must select its item whatever its case.
    config->Grava_Valor_Referencia(QStringLiteral("edtModeloOS"), QStringLiteral("assistencia"));
    abre();
    EXPECT_EQ(c<GrupoRadio>("edtModeloOS")->ItemIndex(), 1);

    // Card payments: PIX alone does not enable TEF; only an upper-case "T" ticks; copies clamp.
    c<QCheckBox>("chkPixSitef")->setChecked(true);
    ASSERT_TRUE(form->SalvarTudo());
    // CONFIGTEF has one row per workstation, found by the serial number of the C: volume.
    const QString serie = SerialDoVolume(QStringLiteral("C:\\"));
    EXPECT_EQ(sql1(QStringLiteral("select COD_FORMA_PRZ || TEF_HABILITADO from CONFIGTEF where SERIE_HD = '") + serie + "'"),
              QStringLiteral("TF"));
    {
        Query q(aplicativo->mainDb, &aplicativo->mainTx);
        // Values the form would not write itself: a lower-case "t" must leave the box unticked,
        // and 3 copies must show as item 1.
        q.setSql(QStringLiteral("update CONFIGTEF set TEF_SITEF = 't', NUM_VIAS_CUPOM = 3 where SERIE_HD = :s"));
        q.setParam(QStringLiteral("s"), serie);
        q.ExecSQL();
    }
    abre();
    EXPECT_FALSE(c<QCheckBox>("chkTefSitef")->isChecked());
    EXPECT_EQ(c<GrupoRadio>("rdNumViasTEF")->ItemIndex(), 1);

    // Printing the barcode and the reference on the invoice exclude each other.
    auto* codBar = form->controle<QCheckBox>(QStringLiteral("chkPrintCodBar_NFE"));
    auto* ref = form->controle<QCheckBox>(QStringLiteral("chkPrintRef_Nfe"));
    if (codBar && ref) {
        codBar->setChecked(true);
        ref->setChecked(true);
        EXPECT_FALSE(codBar->isChecked());
        codBar->setChecked(true);
        EXPECT_FALSE(ref->isChecked());
    }
}

TEST_F(ConfigGeralTest, ButtonsAskFirst)
{
    abre();
    c<QCheckBox>("chkPlaca")->setChecked(true);
    // The answer has to be arranged before the call, because the dialog opens and is answered
    // inside btnVoltarClick().
    dialogs.expect(QStringLiteral("Deseja sair sem gravar?")).click(QStringLiteral("Cancela"));
    form->btnVoltarClick();
    EXPECT_EQ(form->result(), 0);
    dialogs.expect(QString::fromUtf8("Confirma configuração?")).click(QStringLiteral("Confirma"));
    form->btnSaveClick();
    EXPECT_EQ(le(QStringLiteral("chkPlaca")), QStringLiteral("SIM"));
    c<QCheckBox>("chkPlaca")->setChecked(false);
    dialogs.expect(QStringLiteral("Deseja sair sem gravar?")).click(QStringLiteral("Confirma"));
    form->btnVoltarClick();
    EXPECT_EQ(form->result(), int(QDialog::Rejected));
    EXPECT_EQ(le(QStringLiteral("chkPlaca")), QStringLiteral("SIM"));
    dialogs.expect(QString::fromUtf8("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
    // The form object still holds the box unticked from before, though leaving without saving kept
    // SIM in the store. Confirming now saves that state, hence NAO.
    form->ConfirmarClick();
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(le(QStringLiteral("chkPlaca")), QStringLiteral("NAO"));
}

// Escape, the window's X and Voltar never drop unsaved changes without asking; "no" keeps them.
TEST_F(ConfigGeralTest, EveryWayOutWithUnsavedChangesAsksAndNoKeepsThem)
{
    // Each way out is a function, so the same checks run for all of them and a further way needs
    // just one more row.
    const struct {
        const char* nome;
        std::function<void(TfrmConfigGeral&)> sai;
    } saidas[] = {
        {"Escape", [](TfrmConfigGeral& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"X", [](TfrmConfigGeral& f) { f.close(); }},
        {"Voltar", [](TfrmConfigGeral& f) { f.btnVoltarClick(); }},
    };
    // Read once before the loop, as no round may change it. An empty value counts as unticked, so
    // the click is expected to tick the box unless the store says SIM.
    const QString antes = le(QStringLiteral("chkPlaca"));
    for (const auto& s : saidas) {
        SCOPED_TRACE(s.nome);
        abre().show();
        // Filling the controls on opening must not itself count as a change, or each closing would
        // ask.
        EXPECT_FALSE(form->temAlteracoes());
        auto* placa = c<QCheckBox>("chkPlaca");
        placa->click();
        auto* memo = c<QPlainTextEdit>("MemoCredito");
        QTest::keyClicks(memo, QStringLiteral("linha nova"));
        EXPECT_TRUE(form->temAlteracoes());

        dialogs.expect(QStringLiteral("Deseja sair sem gravar?")).click(QStringLiteral("Cancela"));
        s.sai(*form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(placa->isChecked(), antes != QLatin1String("SIM"));
        EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("linha nova")));

        dialogs.expect(QStringLiteral("Deseja sair sem gravar?")).click(QStringLiteral("Confirma"));
        s.sai(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), int(QDialog::Rejected));
        // The stored value is untouched, which also gives the next way out the same starting
        // point.
        EXPECT_EQ(le(QStringLiteral("chkPlaca")), antes);
    }
}

TEST_F(ConfigGeralTest, WithNothingUnsavedEscapeAndTheXCloseWithoutAQuestion)
{
    abre().show();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    // A saved change is nothing to lose; a change put back as it was neither.
    form->show();
    // The same form object is shown again after Escape hid it, so this continues with the controls
    // loaded at the start.
    c<QCheckBox>("chkPlaca")->click();
    dialogs.expect(QString::fromUtf8("Confirma configuração?")).click(QStringLiteral("Confirma"));
    form->btnSaveClick();
    EXPECT_FALSE(form->temAlteracoes());
    // Two clicks bring the box back to its saved state. The form has to compare values, since a
    // flag set by the first click would still report a change.
    c<QCheckBox>("chkPlaca")->click();
    c<QCheckBox>("chkPlaca")->click();
    EXPECT_FALSE(form->temAlteracoes());
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The one dialog is the confirmation of the save; neither Escape nor close() may have added
    // another.
    EXPECT_TRUE(dialogs.shown().size() == 1);
}

// Pictures of every tab for a look by eye; nothing is asserted.
TEST_F(ConfigGeralTest, ScreenshotOfEveryTab)
{
    abre();
    // A fixed size lets the pictures be compared with each other and with the expected dimensions.
    form->resize(1090, 690);
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/configgeral_telas");
    // Pictures of an earlier run are removed first, or a tab that no longer exists would upset the
    // count at the end.
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    QTabWidget* abas = form->pageControl();
    ASSERT_GT(abas->count(), 1);
    QImage anterior;
    for (int i = 0; i < abas->count(); ++i) {
        abas->setCurrentIndex(i);
        EXPECT_EQ(abas->currentIndex(), i);
        // The picture is in device pixels, so its expected size is the form's size times the
        // device pixel ratio: 2180 by 1380 at a ratio of 2.
        const QImage tela = form->grab().toImage();
        // The whole form, and each tab shows something of its own.
        EXPECT_EQ(tela.size(), QSize(1090, 690) * tela.devicePixelRatio()) << i;
        // A tab that looks exactly like the one before it points to a page that did not change.
        // The first tab is compared with a null image and therefore always differs.
        EXPECT_NE(tela, anterior) << abas->tabText(i).toStdString();
        // The index is padded to two digits, 00.png, 01.png and so on, so that the files sort in
        // tab order.
        EXPECT_TRUE(tela.save(pasta + QStringLiteral("/%1.png").arg(i, 2, 10, QLatin1Char('0')))) << i;
        anterior = tela;
    }
    EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("*.png")}, QDir::Files).size(), abas->count());
}

} // namespace
