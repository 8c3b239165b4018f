// The month's tax files (see UmMes_fiscal.h): the SPED settings typed in their window, the
// month's EFD ICMS/IPI and EFD-Contribuições generated and sent to the accountant, the Sintegra
// file and the sectioned export. The documents are listed by the test's own SQL over the month's
// rows; the files are read back as their receivers read them.
#include "UmMes_fiscal.h"

#include <core/EmailConta.h>
#include <data/dtmGerencia.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <taxfiles/settings/frmEFDConfigPisCofins.h>
#include <taxfiles/sintegra/frmSintegraGerador.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace vk::test {

namespace {

// The same address and password go both to the test's SMTP server and to the program's settings in
// contaDeEmail. Change them only here, so that the login the program sends still matches the one
// the server was given.
constexpr const char* kContaLoja = "fiscal@mercadoprimeirodia.com.br";
constexpr const char* kSenhaConta = "senha-da-conta-de-email";

// Latin-1 turns each byte into exactly one character, so the fixed columns read later with mid()
// stay where they are even when a name has accents. A file that can't be opened gives an empty
// string instead of a failure, so geraSintegra checks first that it exists.
QString leArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

// The picture folder is set after the base SetUp, so that it replaces whatever the base leaves
// there. Each test gets a subfolder with its own name, which keeps the pictures and file copies of
// one test from overwriting another's.
void UmMesFiscal::SetUp()
{
    UmMesInterrompido::SetUp();
    pastaDasFotos = QStringLiteral("um_mes_fiscal");
    const ::testing::TestInfo* teste = ::testing::UnitTest::GetInstance()->current_test_info();
    if (teste) pastaDasFotos += QLatin1Char('/') + QString::fromLatin1(teste->name());
}

void UmMesFiscal::mesInteiro()
{
    mesFechado();
}

// Gives the folder as the test itself must open it. The settings window is typed the raw
// kPastaSped instead, so the two must keep naming the same place through localPath.
QString UmMesFiscal::pastaSped() { return vk::os::localPath(QLatin1String(kPastaSped)); }

// Answers only when exactly one file has the prefix. With none, or with two left from different
// runs, it returns an empty string, and geraEfd then fails with the folder's listing instead of
// reading the wrong file.
QString UmMesFiscal::arquivoSped(const QString& prefixo)
{
    const QStringList l = QDir(pastaSped()).entryList({prefixo + QStringLiteral("*.txt")}, QDir::Files);
    return l.size() == 1 ? QDir(pastaSped()).filePath(l.first()) : QString();
}

// Types the registration in the company window as a user would, then reads it back from the
// database. A window that closed therefore doesn't count as proof that the value was stored.
void UmMesFiscal::inscricaoEstadual()
{
    abreJanela(QStringLiteral("DadosdaEmpresa1"), [&](QDialog& j) {
        digita(j, QStringLiteral("edtIe"), QStringLiteral("0960001234"));
        foto(j, QStringLiteral("fiscal1_dados_da_empresa"));
        clica(j, QStringLiteral("btnSalvar"));
        EXPECT_FALSE(j.isVisible()) << "the company's data were not saved";
    });
    EXPECT_EQ(valorSql(QStringLiteral("GERENCIA.VKQ"), QStringLiteral("SELECT IE FROM EMPRESA WHERE CODIGO = 1")).toString().trimmed(),
              QStringLiteral("0960001234"));
}

// Fills in the whole settings window on each call; the flag decides only which output radio is
// chosen and whether the state registration is typed first. A call with true thus counts on an
// earlier call with false having entered that registration.
void UmMesFiscal::configuraSped(bool saidaEfd)
{
    // The first time, the company's state registration the files need.
    if (!saidaEfd) inscricaoEstadual();
    // An ASSERT inside inscricaoEstadual leaves only the function or lambda it stands in, so the
    // failure has to be looked for here. Otherwise the settings would be typed on top of a step
    // that had already failed.
    if (HasFatalFailure()) return;
    QDir().mkpath(pastaSped());
    abreJanela(QStringLiteral("ConfiguraoSpedPisCofins1"), [&](QDialog& janela) {
        auto* j = qobject_cast<TFrmEFDConfigPisCofins*>(&janela);
        ASSERT_NE(j, nullptr);
        // The accountant's office, as the accountant gave it to the owner.
        mostraAbaDe(*j->edit(QStringLiteral("s_p_c_nomeCtb")));
        digitaNaAba(*j, QStringLiteral("s_p_c_nomeCtb"), QStringLiteral("Maria Aparecida dos Santos"));
        digitaNaAba(*j, QStringLiteral("s_p_c_CpfCtb"), QStringLiteral("52998224725"));
        digitaNaAba(*j, QStringLiteral("s_p_c_CrcCtb"), QStringLiteral("RS-045678/O-9"));
        digitaNaAba(*j, QStringLiteral("s_p_c_CnpjCtb"), QStringLiteral("11444777000161"));
        digitaNaAba(*j, QStringLiteral("s_p_c_CepCtb"), QStringLiteral("93010000"));
        digitaNaAba(*j, QStringLiteral("s_p_c_EndCtb"), QStringLiteral("Rua Independência"));
        digitaNaAba(*j, QStringLiteral("s_p_c_NroCtb"), QStringLiteral("455"));
        digitaNaAba(*j, QStringLiteral("s_p_c_BairroCtb"), QStringLiteral("Centro"));
        digitaNaAba(*j, QStringLiteral("s_p_c_foneCtb"), QStringLiteral("5135901234"));
        digitaNaAba(*j, QStringLiteral("s_p_c_EmailCtb"), QLatin1String(kEmailContador));
        digitaNaAba(*j, QStringLiteral("s_p_c_CodMunCtb"), QStringLiteral("4318705"));
        // A click toggles the box, so it is clicked only when it is off. On a second call the
        // saved settings may already have it on, and a blind click would switch it off. The other
        // boxes below follow the same rule.
        if (!j->check(QStringLiteral("s_p_c_Tem_End_Ctb"))->isChecked()) clica(j->check(QStringLiteral("s_p_c_Tem_End_Ctb")));
        if (!j->check(QStringLiteral("s_p_c_Habilitado"))->isChecked()) clica(j->check(QStringLiteral("s_p_c_Habilitado")));
        foto(*j, QStringLiteral("fiscal1_contador"));
        // The company: where the files go, the regime and the profile.
        digitaNaAba(*j, QStringLiteral("s_p_c_PathFile"), QLatin1String(kPastaSped));
        escolhe(*j, QStringLiteral("s_p_c_Ind_Nat_PJ"), QStringLiteral("00"));
        escolhe(*j, QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("2"));
        // The cumulative regime (presumed profit): sales only, no credits on purchases.
        escolhe(*j, QStringLiteral("s_p_c_cod_inc_trib"), QStringLiteral("2"));
        escolhe(*j, QStringLiteral("s_p_c_ind_aprop_cred"), QStringLiteral("1"));
        escolhe(*j, QStringLiteral("s_p_c_cod_tipo_contr"), QStringLiteral("1"));
        // Each document in the file (detailed), not their consolidation.
        escolhe(*j, QStringLiteral("s_p_c_cod_Ind_c_Escr"), QStringLiteral("9"));
        clica(j->rdPerfilA);
        // The two radios select different outputs, and the readers look for different names:
        // geraEfd wants a single Efd_Fiscal or Efd_PC_Pva_ file, while geraSeccionada lists the
        // NF_EFD, CF_EFD and IN_EFD ones.
        clica(j->radio(saidaEfd ? QStringLiteral("s_p_c_chkSaidaEFD") : QStringLiteral("s_p_c_chkSaidaPVA")));
        if (!j->check(QStringLiteral("s_p_c_chkSpedFiscal"))->isChecked()) clica(j->check(QStringLiteral("s_p_c_chkSpedFiscal")));
        // A month generated again replaces its file.
        if (!j->check(QStringLiteral("s_p_c_chkSobreFile"))->isChecked()) clica(j->check(QStringLiteral("s_p_c_chkSobreFile")));
        foto(*j, QStringLiteral("fiscal1_empresa"));
        // The answer is queued before the click because the question opens while the click is
        // still being handled. Queued afterwards, it would come too late for the dialog it is
        // meant for.
        dialogs.expect(QString::fromUtf8("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j->Confirmar);
        EXPECT_FALSE(j->isVisible()) << "the settings were not saved";
    });
}

// Starts the SMTP server first, since the port written in the settings is the one the server
// reports. The server is kept in a member, so it goes on listening after this method returns, when
// a generation later sends its file. The values are committed together at the end.
void UmMesFiscal::contaDeEmail()
{
    // The program has no window for its e-mail account yet: the account is written as its
    // settings keep it (core/EmailConta.h), on the test's SMTP server.
    smtp = std::make_unique<SmtpSink>(QLatin1String(kContaLoja), QLatin1String(kSenhaConta));
    ASSERT_TRUE(smtp->ok()) << smtp->error().toStdString();
    ASSERT_NE(dtmGerencia, nullptr);
    dtmGerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("127.0.0.1"));
    dtmGerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), QLatin1String(kContaLoja));
    // The password goes through gravaSenhaEmail and not through Grava_Valor_Referencia like the
    // other values, so that it is stored in the form the program's own e-mail code expects.
    ASSERT_TRUE(gravaSenhaEmail(QLatin1String(kSenhaConta)));
    dtmGerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), QString::number(smtp->port()));
    ASSERT_TRUE(dtmGerencia->dtmGerenciaCommit());
}

namespace {

// The names the owner gives the units the run asks about (the Guia's 0190 description).
QString nomeDaUnidade(const QString& apelido)
{
    // LT and L share one name on purpose. A unit that isn't listed still gets a name of its own
    // built from its abbreviation, for example XY becomes "UNIDADE XY", so a new item in the month
    // doesn't stop the run.
    static const QMap<QString, QString> nomes{{QStringLiteral("UN"), QStringLiteral("UNIDADE")}, {QStringLiteral("KG"), QStringLiteral("QUILOGRAMA")},
                                             {QStringLiteral("CX"), QStringLiteral("CAIXA")},      {QStringLiteral("LT"), QStringLiteral("LITRO")},
                                             {QStringLiteral("L"), QStringLiteral("LITRO")},       {QStringLiteral("PC"), QStringLiteral("PECA")},
                                             {QStringLiteral("PCT"), QStringLiteral("PACOTE")},    {QStringLiteral("FD"), QStringLiteral("FARDO")},
                                             {QStringLiteral("DZ"), QStringLiteral("DUZIA")},      {QStringLiteral("M"), QStringLiteral("METRO")}};
    return nomes.value(apelido, QStringLiteral("UNIDADE ") + apelido);
}

} // namespace

// Installs a handler for the next dialog without knowing which it will be, and decides from its
// text. A unit question is answered and the handler installs itself again; the offer to send the
// file ends the chain. With two unknown units it therefore runs three times: unit, unit, offer.
// Any other text is a failure.
void UmMesFiscal::respondeGeracao(Oferta oferta, const QString& nomeFoto)
{
    // What the run asks after "Gerar": the name of each unit no file named before (as many as
    // the month's items bring), then the offer to send the file.
    dialogs.inspect([this, oferta, nomeFoto](QDialog& d) {
        const QString texto = vk::ui::dialogText(d);
        if (texto.contains(QStringLiteral("Informe o nome da unidade de medida"))) {
            // Takes what follows "Apelido: " up to the end of that line. From "Apelido: KG" and a
            // line break it gets "KG", which nomeDaUnidade turns into "QUILOGRAMA".
            const QString apelido = texto.section(QStringLiteral("Apelido: "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
            auto* nome = d.findChild<QLineEdit*>();
            ASSERT_NE(nome, nullptr);
            digita(nome, nomeDaUnidade(apelido), 0);
            // The handler is installed again before OK is clicked, because that click lets the run
            // go on and the next question may open before it returns.
            respondeGeracao(oferta, nomeFoto);
            clica(d, QStringLiteral("OK"));
            return;
        }
        ASSERT_TRUE(texto.contains(QStringLiteral("Enviar email do arquivo: "))) << texto.toStdString();
        if (oferta == Oferta::Recusa) {
            clica(d, QStringLiteral("Cancela"));
            return;
        }
        // The offer must name the accountant's address typed in configuraSped, which shows that
        // the saved settings reached this window.
        EXPECT_TRUE(texto.contains(QString::fromUtf8("para endereço: ") + QLatin1String(kEmailContador))) << texto.toStdString();
        dialogs.expect(QStringLiteral("Envio de eMail")).inspect([this, nomeFoto](QDialog& e) { foto(e, nomeFoto + QStringLiteral("_email")); })
            .click(QStringLiteral("btnEnviar"));
        dialogs.expect(QStringLiteral("Email enviado com sucesso para ") + QLatin1String(kEmailContador)).click(QStringLiteral("Fechar"));
        clica(d, QStringLiteral("Confirma"));
    });
}

// Drives one run of the generation window and returns what its result box says. The dialogs are
// queued in the order they should appear: the confirmation, then the refusal message if one is
// given, then the units named by the caller, and last the open-ended handler for whatever units
// remain and the e-mail offer. If an ASSERT leaves the lambda before the result box is read, the
// text returned is empty.
QString UmMesFiscal::rodaGeracao(bool fiscal, Oferta oferta, const QString& nomeFoto, const QString& recusa, const QStringList& unidades)
{
    QString resultado;
    abreJanela(QStringLiteral("GeraodoArquivoDigital1"), [&](QDialog& janela) {
        auto* j = qobject_cast<TFrmEFDGerarPisCofins*>(&janela);
        ASSERT_NE(j, nullptr);
        // Months count from 1 and the list's entries from 0, so March, month 3, is the entry at
        // index 2.
        escolhe(j->edtMes, j->edtMes->itemText(m_mes.month() - 1));
        QApplication::setActiveWindow(j);
        j->edtAno->setFocus();
        // The year already shown is selected so that the typed digits replace it instead of being
        // inserted beside it. Tab then leaves the field as a user would, and the value is checked
        // before anything is generated for the wrong year.
        j->edtAno->selectAll();
        QTest::keyClicks(j->edtAno, QString::number(m_mes.year()));
        QTest::keyClick(j->edtAno, Qt::Key_Tab);
        ASSERT_EQ(j->edtAno->value(), m_mes.year());
        clica(fiscal ? j->rdSpedFiscal : j->rdSpedPC);
        EXPECT_TRUE(j->rdTodos->isChecked());
        foto(*j, nomeFoto + QStringLiteral("_escolhas"));
        dialogs.expect(QStringLiteral("Gerar arquivo ?")).click(QStringLiteral("Confirma"));
        if (!recusa.isEmpty()) dialogs.expect(recusa).click(QStringLiteral("Fechar"));
        for (const QString& u : unidades)
            dialogs.expect(QStringLiteral("Apelido: ") + u)
                .inspect([this, u](QDialog& d) {
                    auto* nome = d.findChild<QLineEdit*>();
                    ASSERT_NE(nome, nullptr);
                    digita(nome, nomeDaUnidade(u), 0);
                })
                .click(QStringLiteral("OK"));
        // With Oferta::Nenhuma no handler is installed, so the run is expected to end without
        // offering to send a file, and with no unit question beyond those in the caller's list.
        if (oferta != Oferta::Nenhuma) respondeGeracao(oferta, nomeFoto);
        clica(j->btnGerar);
        resultado = j->memoRes->toPlainText();
        // Files written: the bar says the run is whole.
        if (resultado.contains(QStringLiteral("Arquivo gerado com sucesso"))) EXPECT_EQ(j->p->value(), j->p->maximum()) << qPrintable(nomeFoto);
        foto(*j, nomeFoto + QStringLiteral("_resultado"));
        clica(j->btnVoltar);
    });
    return resultado;
}

// Runs the generation, finds its file by the prefix of its kind and returns the raw bytes, which
// are left undecoded for the checks to split. When no file is found the result is empty. For the
// contributions that matters, because the checks take empty bytes to mean that none was filed; the
// EXPECTs here are what tell the two cases apart.
QByteArray UmMesFiscal::geraEfd(bool fiscal, bool enviar, const QString& nomeFoto)
{
    const QString resultado = rodaGeracao(fiscal, enviar ? Oferta::Envia : Oferta::Recusa, nomeFoto);
    const QString nome = arquivoSped(fiscal ? QStringLiteral("Efd_Fiscal") : QStringLiteral("Efd_PC_Pva_"));
    EXPECT_FALSE(nome.isEmpty()) << "no file in " << pastaSped().toStdString() << "; the window said: " << resultado.toStdString()
                                 << " folder: " << QDir(pastaSped()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(resultado.contains(QStringLiteral("Arquivo gerado com sucesso"))) << resultado.toStdString();
    // A copy beside the step's pictures, for whoever reads the run.
    QFile::remove(QDir(pastaFotos()).filePath(nomeFoto + QStringLiteral(".txt")));
    // QFile::copy refuses to write over an existing file, so the copy of an earlier run has to be
    // removed first or the old one would stay beside the new pictures.
    QFile::copy(nome, QDir(pastaFotos()).filePath(nomeFoto + QStringLiteral(".txt")));
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList UmMesFiscal::geraSintegra()
{
    QString arquivo;
    abreJanela(QStringLiteral("GeraodoArquivoSintegra1"), [&](QDialog& janela) {
        auto* j = qobject_cast<TfrmSintegraGerador*>(&janela);
        ASSERT_NE(j, nullptr);
        QApplication::setActiveWindow(j);
        // Taking the focus as if by Tab puts the cursor on the first section of the date, and the
        // digits then run on from day to month to year without separators. The first of March 2024
        // is typed as 01032024.
        for (auto [data, dia] : {std::pair{j->edtDataIn, inicio()}, std::pair{j->edtDataFim, fim()}}) {
            data->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(data, dia.toString(QStringLiteral("ddMMyyyy")));
            QTest::keyClick(data, Qt::Key_Tab);
            EXPECT_EQ(data->date(), dia);
        }
        digita(j->edtNro, QStringLiteral("120"));
        digita(j->edtcontato, QStringLiteral("Dono da loja"));
        foto(*j, QStringLiteral("fiscal4_sintegra"));
        dialogs.expect(QStringLiteral("Arquivo gerado com sucesso")).accept();
        clica(j->SpeedButton1);
        arquivo = j->ultimoArquivo();
        clica(j->btnSair);
    });
    EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    // Splits at the line ends and drops empty parts, so each entry is one record without its line
    // break and its columns can be counted from 0.
    return leArquivo(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Runs the ICMS/IPI choice, expecting exactly one unit question, for KG, and no e-mail offer. What
// comes back are bare file names, not paths; a caller who wants to open one must add pastaSped().
QStringList UmMesFiscal::geraSeccionada()
{
    // The scale's unit, met first here since the shop files no EFD-Contribuições.
    const QString resultado = rodaGeracao(true, Oferta::Nenhuma, QStringLiteral("fiscal5_seccionada"), {}, {QStringLiteral("KG")});
    EXPECT_TRUE(resultado.contains(QStringLiteral("Arquivo gerado com sucesso"))) << resultado.toStdString();
    return QDir(pastaSped()).entryList({QStringLiteral("NF_EFD*"), QStringLiteral("CF_EFD*"), QStringLiteral("IN_EFD*")}, QDir::Files);
}

// Builds the list the files are compared with, straight from the tables and not through the
// program's own file code, so an error there can't hide itself. Numbers pass through toInt, which
// removes leading zeros and lets them match the output of semZeros.
QList<UmMesFiscal::Documento> UmMesFiscal::documentosDoMes()
{
    const QString app = QStringLiteral("Aplicativo.vkq"), danfe = QStringLiteral("Danfe.vkq");
    const QVariantMap periodo{{QStringLiteral("i"), inicio()}, {QStringLiteral("f"), fim()}};
    QList<Documento> docs;
    // The shop's NF-e: the invoice's number, its key and state in the emitter's table.
    for (const QVariantList& l : linhasSql(app, QStringLiteral("SELECT NRO_NOTA, SERIE_NFE, TIPO_NOTA FROM NOTA_FISCAL WHERE NRO_NOTA > 0 "
                                                               "AND TIPO_IMP_NOTA = '1' AND DATA_EMI BETWEEN :i AND :f"),
                                           periodo)) {
        Documento d{QStringLiteral("NF-e"), QString::number(l[0].toInt())};
        // Only "E" marks an entry; any other value, a blank one included, counts as a sale and is
        // then looked for in the contributions file.
        d.saida = l[2].toString().trimmed() != QLatin1String("E");
        const QList<QVariantList> e = linhasSql(danfe, QStringLiteral("SELECT CHAVE_NFE, STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 55"),
                                                {{QStringLiteral("n"), l[0].toInt()}});
        // An invoice with no row in the emitter's table stays in the list with an empty key. It
        // must still appear in the files, but confereDocumentos then has no key to compare.
        if (!e.isEmpty()) {
            d.chave = e[0][0].toString().trimmed();
            d.cancelado = e[0][1].toInt() == 6;
        }
        docs << d;
    }
    // The counter's NFC-e, the cancelled ones with them: every number the emitter's table holds
    // for the month, authorised (2 to 5) or cancelled (6).
    for (const QVariantList& l : linhasSql(danfe, QStringLiteral("SELECT NRO_NOTA, CHAVE_NFE, STATUS_NFE FROM DANFENFE WHERE MODELO_NF = 65 "
                                                                 "AND STATUS_NFE BETWEEN 2 AND 6 AND DATA_ENVIO BETWEEN :i AND :f"),
                                           periodo)) {
        Documento d{QStringLiteral("NFC-e"), QString::number(l[0].toInt()), l[1].toString().trimmed()};
        d.cancelado = l[2].toInt() == 6;
        docs << d;
    }
    // The purchases entered in the month.
    for (const QVariantList& l : linhasSql(app, QStringLiteral("SELECT NRO_NOT, CHAVE_NFE FROM COMPRAS WHERE NRO_NOT > 0 "
                                                               "AND ENTRADA_PEDIDO = 'F' AND DATA_ENT BETWEEN :i AND :f"),
                                           periodo)) {
        Documento d{QStringLiteral("compra"), QString::number(l[0].toInt()), l[1].toString().trimmed()};
        // Marks the purchase as an entry, which is what keeps it out of the check that every sale
        // is in the contributions file.
        d.saida = false;
        docs << d;
    }
    // The CT-e the shop issued.
    for (const QVariantList& l : linhasSql(danfe, QStringLiteral("SELECT NCT, CHAVECTE, STATUSCTE FROM CTE WHERE DATACTE BETWEEN :i AND :f"), periodo)) {
        Documento d{QStringLiteral("CT-e"), QString::number(l[0].toInt()), l[1].toString().trimmed()};
        docs << d;
    }
    return docs;
}

// Lists the emitter's rows dated outside the month, purchases and CT-e not included. The query
// doesn't filter by model, so the type given here doesn't tell an NF-e from an NFC-e. Rows without
// a date are left out, since NOT BETWEEN is not true for null.
QList<UmMesFiscal::Documento> UmMesFiscal::documentosDeOutroMes()
{
    QList<Documento> docs;
    const QVariantMap periodo{{QStringLiteral("i"), inicio()}, {QStringLiteral("f"), fim()}};
    for (const QVariantList& l : linhasSql(QStringLiteral("Danfe.vkq"),
                                           QStringLiteral("SELECT NRO_NOTA, CHAVE_NFE FROM DANFENFE WHERE DATA_ENVIO NOT BETWEEN :i AND :f"), periodo))
        docs << Documento{QStringLiteral("NF-e"), QString::number(l[0].toInt()), l[1].toString().trimmed()};
    return docs;
}

namespace {

// An EFD file's lines as fields (REG first).
QList<QStringList> registrosEfd(const QByteArray& arquivo)
{
    // Each line starts and ends with a bar, and both are cut before splitting so that the record's
    // name falls at index 0. "|C100|0|1|" becomes C100, 0, 1, and field N of the layout is
    // therefore at index N-1. Empty fields are kept, or the later ones would shift.
    QList<QStringList> r;
    for (const QString& l : QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        r << l.mid(1, l.size() - 2).split(QLatin1Char('|'));
    return r;
}

// A number without its leading zeros.
QString semZeros(const QString& n) { return QString::number(n.trimmed().toLongLong()); }

} // namespace

// Compares in both directions: each record must belong to a document of the month, and each
// document must be found in the files that should carry it. The first direction catches strangers,
// the second omissions and repeats. An empty contributions file skips its part.
void UmMesFiscal::confereDocumentos(const QByteArray& fiscal, const QByteArray& contribuicoes, const QStringList& sintegra, bool comCte)
{
    const QList<Documento> docs = documentosDoMes();
    ASSERT_FALSE(docs.isEmpty());
    // Everything but the NFC-e is taken as model 55, purchases and CT-e too. That is why the
    // checks by model have to leave the CT-e out by its type.
    const auto modelo = [](const Documento& d) { return d.tipo == QLatin1String("NFC-e") ? QStringLiteral("65") : QStringLiteral("55"); };
    const auto propria = [](const Documento& d) { return d.tipo != QLatin1String("compra"); };
    const QList<QStringList> icms = registrosEfd(fiscal), pc = registrosEfd(contribuicoes);

    // --- EFD ICMS/IPI: each document once in C100 (own or third party's), the cancelled with
    // situation 02 and nothing but their identity, then no item of theirs.
    QMap<QString, int> vistos; // "own|model|number"
    // Goes by index because a cancelled document is also judged by the record that follows it.
    for (int i = 0; i < icms.size(); ++i) {
        const QStringList& c = icms[i];
        if (c[0] != QLatin1String("C100")) continue;
        // The key joins issuer, model and number, since the shop and a supplier can both have a
        // number 123. Number 000000123 of the shop's own NFC-e gives "0|65|123".
        const QString chave = c.value(2) + QLatin1Char('|') + c.value(4) + QLatin1Char('|') + semZeros(c.value(7));
        ++vistos[chave];
        const Documento* d = nullptr;
        for (const Documento& x : docs)
            if ((propria(x) ? QStringLiteral("0") : QStringLiteral("1")) == c.value(2) && modelo(x) == c.value(4) && x.numero == semZeros(c.value(7))) d = &x;
        EXPECT_NE(d, nullptr) << "C100 of a document not of the month: " << c.join(QLatin1Char('|')).toStdString();
        if (!d) continue;
        if (!d->chave.isEmpty()) EXPECT_EQ(c.value(8), d->chave) << d->tipo.toStdString() << " " << d->numero.toStdString();
        if (d->cancelado) {
            EXPECT_EQ(c.value(5), QStringLiteral("02")) << d->tipo.toStdString() << " " << d->numero.toStdString();
            // REG, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC and CHV_NFE only.
            for (int f = 9; f < c.size(); ++f) EXPECT_TRUE(c[f].isEmpty()) << "cancelled C100 field " << f << ": " << c.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(c.value(3).isEmpty()) << c.join(QLatin1Char('|')).toStdString();
            const QString proximo = i + 1 < icms.size() ? icms[i + 1][0] : QString();
            // After a cancelled document only another C100 or a record outside the C1 group may
            // come. A C170 or C190 there would be its item or summary and fails, while C990
            // passes. At the end of the file the name is empty and passes too.
            EXPECT_TRUE(proximo == QLatin1String("C100") || !proximo.startsWith(QLatin1String("C1"))) << "cancelled document with " << proximo.toStdString();
        } else {
            EXPECT_EQ(c.value(5), QStringLiteral("00")) << d->tipo.toStdString() << " " << d->numero.toStdString();
            const QDate data = QDate::fromString(c.value(9), QStringLiteral("ddMMyyyy"));
            // A purchase entered in the month may have been issued the month before.
            if (propria(*d)) EXPECT_TRUE(data >= inicio() && data <= fim()) << c.join(QLatin1Char('|')).toStdString();
        }
    }
    for (const Documento& d : docs) {
        if (d.tipo == QLatin1String("CT-e")) continue;
        const QString chave = (propria(d) ? QStringLiteral("0") : QStringLiteral("1")) + QLatin1Char('|') + modelo(d) + QLatin1Char('|') + d.numero;
        // A document that is missing counts 0 and one written twice counts 2, so this single
        // comparison covers both.
        EXPECT_EQ(vistos.value(chave), 1) << "EFD ICMS/IPI: " << d.tipo.toStdString() << " " << d.numero.toStdString();
    }
    // The CT-e the shop issued, in block D by its key.
    if (comCte)
        for (const Documento& d : docs) {
            if (d.tipo != QLatin1String("CT-e")) continue;
            int n = 0;
            for (const QStringList& c : icms)
                if (c[0] == QLatin1String("D100") && c.value(9) == d.chave) ++n;
            EXPECT_EQ(n, 1) << "EFD ICMS/IPI: CT-e " << d.numero.toStdString();
        }

    // --- EFD-Contribuições (cumulative regime: the sales only): every sale that was not
    // cancelled, once; none of another month.
    // (A Simples Nacional shop files none: no file, nothing to find.)
    QMap<QString, int> vistosPc;
    for (const QStringList& c : pc) {
        if (c[0] != QLatin1String("C100")) continue;
        const QString chave = c.value(2) + QLatin1Char('|') + c.value(4) + QLatin1Char('|') + semZeros(c.value(7));
        ++vistosPc[chave];
        bool doMes = false;
        for (const Documento& x : docs)
            doMes = doMes || ((propria(x) ? QStringLiteral("0") : QStringLiteral("1")) == c.value(2) && modelo(x) == c.value(4) && x.numero == semZeros(c.value(7)));
        EXPECT_TRUE(doMes) << "EFD-Contribuições C100 of a document not of the month: " << c.join(QLatin1Char('|')).toStdString();
    }
    for (const Documento& d : docs) {
        // Cancelled documents and entries aren't required here, but one that does appear has still
        // been checked above to belong to the month.
        if (contribuicoes.isEmpty() || d.tipo == QLatin1String("CT-e") || d.cancelado || !d.saida) continue;
        const QString chave = QStringLiteral("0|") + modelo(d) + QLatin1Char('|') + d.numero;
        EXPECT_EQ(vistosPc.value(chave), 1) << "EFD-Contribuições: " << d.tipo.toStdString() << " " << d.numero.toStdString();
    }

    // --- Sintegra: the NF-e (model 55) of the shop and its purchases in record 50, by number
    // (one record per CFOP and rate); the cancelled ones marked "S"; none of another month.
    QMap<QString, QString> situacao50; // "own|number" -> situations seen
    for (const QString& l : sintegra) {
        if (!l.startsWith(QLatin1String("50"))) continue;
        // The positions are those of the fixed-width record 50, counted from 0: the number is in
        // columns 46 to 51, the issuer in column 56 and the situation in column 126.
        const QString numero = semZeros(l.mid(45, 6));
        const QString emitente = l.mid(55, 1); // P own, T third party
        // Adds one letter per record, so an invoice with three combinations of CFOP and rate ends
        // up as "NNN".
        situacao50[emitente + QLatin1Char('|') + numero] += l.mid(125, 1);
        bool doMes = false;
        for (const Documento& x : docs)
            doMes = doMes || (modelo(x) == QLatin1String("55") && x.tipo != QLatin1String("CT-e") && x.numero == numero
                              && (propria(x) ? QStringLiteral("P") : QStringLiteral("T")) == emitente);
        EXPECT_TRUE(doMes) << "Sintegra record 50 of a document not of the month: " << l.toStdString();
    }
    for (const Documento& d : docs) {
        if (modelo(d) != QLatin1String("55") || d.tipo == QLatin1String("CT-e")) continue;
        const QString s = situacao50.value((propria(d) ? QStringLiteral("P") : QStringLiteral("T")) + QLatin1Char('|') + d.numero);
        // This check can't be dropped in favour of the next one: for a missing document the next
        // would compare an empty string with another of length zero and pass.
        EXPECT_FALSE(s.isEmpty()) << "Sintegra: " << d.tipo.toStdString() << " " << d.numero.toStdString();
        // All records of one document must agree. "NNN" matches three times N, while "NS" matches
        // neither answer.
        EXPECT_EQ(s, QString(s.size(), d.cancelado ? QLatin1Char('S') : QLatin1Char('N'))) << "Sintegra: " << d.numero.toStdString();
    }
}

// Works out the month's taxes from the invoice items in the database and compares the totals with
// those in the files. Only the shop's authorised NF-e are added up, so on the file side the sums
// are limited to its own model 55 documents wherever the record allows it.
void UmMesFiscal::confereTributos(const QByteArray& fiscal, const QByteArray& contribuicoes)
{
    // The files write decimals with a comma and the database values may come with a point; both
    // are read here. "1234,56" becomes 1234.56, and an empty or unreadable value counts as zero.
    const auto numero = [](const QString& v) {
        return vk::Decimal::fromString(v.isEmpty() ? QStringLiteral("0") : QString(v).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(vk::Decimal());
    };
    const QVariantMap periodo{{QStringLiteral("i"), inicio()}, {QStringLiteral("f"), fim()}};
    // The shop's authorised NF-e of the month (the emitter's states 2 to 5), with their items.
    QStringList autorizadas;
    for (const QVariantList& l : linhasSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 55 "
                                                                                        "AND STATUS_NFE BETWEEN 2 AND 5 AND DATA_ENVIO BETWEEN :i AND :f"),
                                           periodo))
        autorizadas << QString::number(l[0].toInt());
    // Besides proving that there is something to check, this keeps the query below from being
    // built with an empty IN list, which isn't valid SQL.
    ASSERT_FALSE(autorizadas.isEmpty());
    // The item's own CFOP decides its nature, and the invoice's is used when the item has none or
    // 0. The left join keeps items whose nature isn't registered, so their ST and IPI still count
    // even though they bring no PIS/COFINS situation.
    const QList<QVariantList> itens = linhasSql(
        QStringLiteral("Aplicativo.vkq"),
        QStringLiteral("SELECT n.COD_CLI, n.TIPO_NOTA, i.VLR_ICMS_ST, i.VLR_ICMS, i.VLR_IPI, i.SUB_TOT, t.TIPO_PC FROM NOTA_FISCAL n "
                       "JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN AND i.INTEGRADOR = n.INTEGRADOR LEFT JOIN NATUREZA t ON t.COD_NAT = "
                       "COALESCE(NULLIF(i.COD_CFOP_ITEM, 0), n.COD_NAT) WHERE n.TIPO_IMP_NOTA = '1' AND n.NRO_NOTA IN (%1)")
            .arg(autorizadas.join(QLatin1Char(','))));
    const bool simples = valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT FIRST 1 COD_REG_TRIB FROM CONFIGNFE")).toInt() == 1;
    const vk::Decimal aliqPis = numero(valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'ALIQ_PIS'")).toString());
    const vk::Decimal aliqCofins =
        numero(valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'ALIQ_COFINS'")).toString());
    QMap<QString, vk::Decimal> stPorUf;
    vk::Decimal icms, ipi, stSaidas;
    QMap<QString, vk::Decimal> pisPorCst, cofinsPorCst;
    for (const QVariantList& l : itens) {
        const bool saida = l[1].toString().trimmed() != QLatin1String("E");
        const vk::Decimal st = numero(l[2].toString());
        if (saida && st > 0) {
            const QString uf = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT UF FROM CLIENTES WHERE CODIGO = :c"),
                                        {{QStringLiteral("c"), l[0].toInt()}})
                                   .toString()
                                   .trimmed();
            stPorUf[uf] += st;
            stSaidas += st;
        }
        if (saida) icms += numero(l[3].toString());
        // IPI is added for entries as well as sales, because the C100 sum it is compared with
        // takes both directions.
        ipi += numero(l[4].toString());
        // The situation is the second part of the text between carets, so "x^01^y" gives "01". The
        // text with its zero is the map's key, because the file writes it that way; the number
        // serves only to choose the situations.
        const QString cst = l[6].toString().section(QLatin1Char('^'), 1, 1).trimmed();
        const int c = cst.toInt();
        if (saida && (c == 1 || c == 2 || c == 49 || c == 99)) {
            // The tax is brought to cents item by item before adding, as the file's C170 lines
            // carry it. At 0.65 per cent, four items of 2.00 give 0.01 each and 0.04 together,
            // while the tax on their total of 8.00 would be 0.05.
            pisPorCst[cst] += (numero(l[5].toString()) * aliqPis).divide(100, 2);
            cofinsPorCst[cst] += (numero(l[5].toString()) * aliqCofins).divide(100, 2);
        }
    }
    QList<QStringList> icmsIpi, pc;
    for (const QString& l : QString::fromLatin1(fiscal).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) icmsIpi << l.mid(1, l.size() - 2).split(QLatin1Char('|'));
    for (const QString& l : QString::fromLatin1(contribuicoes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) pc << l.mid(1, l.size() - 2).split(QLatin1Char('|'));

    // EFD ICMS/IPI: the sales' ST in their C100 and in the E210 of each state.
    vk::Decimal stC100, ipiC100;
    QMap<QString, vk::Decimal> retencao;
    QString uf;
    for (const QStringList& c : icmsIpi) {
        // Cancelled invoices need no filter here: their amounts are empty in the file and count as
        // zero, just as they are left out of the expected sums.
        if (c[0] == QLatin1String("C100") && c.value(2) == QLatin1String("0") && c.value(4) == QLatin1String("55")) {
            if (c.value(1) == QLatin1String("1")) stC100 += numero(c.value(23));
            ipiC100 += numero(c.value(24));
        }
        // E210 doesn't carry the state itself. It belongs to the E200 before it, so the state is
        // remembered from one line to the next and the file's order matters.
        if (c[0] == QLatin1String("E200")) uf = c.value(1);
        if (c[0] == QLatin1String("E210")) retencao[uf] += numero(c.value(7));
    }
    EXPECT_EQ(stC100, stSaidas) << "VL_ICMS_ST of the sales' C100";
    for (auto it = stPorUf.begin(); it != stPorUf.end(); ++it)
        EXPECT_EQ(retencao.value(it.key()), it.value()) << "E210 VL_RETENCAO_ST of " << it.key().toStdString();
    EXPECT_EQ(ipiC100, ipi) << "VL_IPI of the NF-e";
    // Own ICMS: the sales' debit, none for a Simples Nacional company.
    vk::Decimal debitos;
    for (const QStringList& c : icmsIpi)
        if (c[0] == QLatin1String("E110")) debitos = numero(c.value(1));
    // The debit may be larger than the sum from the items because that sum covers only the NF-e,
    // while the same file also holds the counter's NFC-e.
    if (simples) EXPECT_EQ(debitos, vk::Decimal()) << "own ICMS of a Simples Nacional company";
    else EXPECT_GE(debitos, icms) << "own ICMS of the sales";

    // EFD-Contribuições: the NF-e items' PIS/COFINS by situation.
    QMap<QString, vk::Decimal> pisArquivo, cofinsArquivo;
    // An item line doesn't say whose document it is on, so the answer is kept from the last C100.
    // Without it, the items of documents that aren't the shop's own NF-e sales would be added in.
    bool notaPropria = false;
    for (const QStringList& c : pc) {
        if (c[0] == QLatin1String("C100")) notaPropria = c.value(1) == QLatin1String("1") && c.value(2) == QLatin1String("0") && c.value(4) == QLatin1String("55");
        if (c[0] == QLatin1String("C170") && notaPropria) {
            pisArquivo[c.value(24)] += numero(c.value(29));
            // COFINS is grouped under the same situation field as PIS, matching the expected maps,
            // which are both filled with a single key per item.
            cofinsArquivo[c.value(24)] += numero(c.value(35));
        }
    }
    // It has to return before the loops below, since the expected sums come from the items and
    // would be compared with zeros.
    if (contribuicoes.isEmpty()) return; // a Simples Nacional shop files none
    for (auto it = pisPorCst.begin(); it != pisPorCst.end(); ++it) {
        EXPECT_EQ(pisArquivo.value(it.key()), it.value()) << "PIS of situation " << it.key().toStdString();
        EXPECT_EQ(cofinsArquivo.value(it.key()), cofinsPorCst.value(it.key())) << "COFINS of situation " << it.key().toStdString();
    }
}

// The value is stored in the general settings under a key made of month, year and the digits of
// the CNPJ. For March 2024 the key begins with 032024 and the CNPJ follows without its
// punctuation.
QString UmMesFiscal::carryDoMes()
{
    const QString chave = inicio().toString(QStringLiteral("MMyyyy")) + QString::fromLatin1(kCnpj).remove(QRegularExpression(QStringLiteral("\\D")));
    return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = UPPER(:c)"),
                    {{QStringLiteral("c"), chave}})
        .toString();
}

} // namespace vk::test
