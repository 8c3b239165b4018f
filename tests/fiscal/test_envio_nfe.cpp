// The send of the document record against the emitter's stand-in: the NF-e send with the
// window's timers, the NFC-e sent and awaited in one call, the checks before anything is
// written, and the decisions on documents already known.
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <fiscal/nfe/TextoNfe.h>
#include <platform/db/Field.h>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class EnvioNfe : public EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        if (HasFatalFailure()) return;
        iniciaEmissor();
        emissor->aoFechar = [this] { fechou = true; };
    }
    void linhaEm(int numero, int modelo, int status, const QString& chave = QString(), int aleatorio = 0)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                            {"NRO_NOTA", QString::number(numero), "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF",
                             QString::number(modelo), "STATUS_NFE", QString::number(status), "CHAVE_NFE", chave, "DATA_ENVIO", "12/01/2026",
                             "NRO_ALEAT_ENVIO", QString::number(aleatorio), "MENSAGEM_2", "Cancelamento homologado"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    bool fechou = false;
};

TEST_F(EnvioNfe, OfTwoNfeTheRejectedOneStaysAndTheWindowDoesNotClose)
{
    documento(1, 101);
    documento(2, 102);
    roteiro(QStringLiteral("resultado.nota.102"), QStringLiteral("204"));
    roteiro(QStringLiteral("mensagem.nota.102"), QStringLiteral("Duplicidade de NF-e com diferenca na Chave"));
    emissor->ativa();
    EXPECT_EQ(status(101), 1);
    // "REENVIADA" when the stand-in answered before the pending check that follows the send ran.
    EXPECT_TRUE(linha(101).value(QStringLiteral("DES_STATUS_NFE")).toString().endsWith(QLatin1String("ENVIADA")));
    ASSERT_TRUE(ciclo([&] { return status(101) == 4; }));
    ciclo([] { return false; }, 300);
    EXPECT_EQ(status(102), 1);
    EXPECT_EQ(linha(102).value(QStringLiteral("MENSAGEM")).toString(), "Rejeicao");
    EXPECT_TRUE(emissor->painelVisivel);
    EXPECT_FALSE(emissor->timerFecha);
    EXPECT_EQ(emissor->lblConcluido, "Nota fiscal eletrônica");
    ASSERT_TRUE(emissor->qryEnviadas.Active());
    EXPECT_EQ(emissor->qryEnviadas.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), 102);
    // The authorised one got a real key from the emitter.
    const QString chave = linha(101).value(QStringLiteral("CHAVE_NFE")).toString();
    EXPECT_TRUE(chaveValida(chave)) << chave.toStdString();
    EXPECT_EQ(chave.mid(6, 14), kCnpj);
    EXPECT_EQ(linha(101).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), chave.mid(35, 8).toInt());
    // Closing with a document still waiting asks first; "no" keeps the window.
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Não"));
    EXPECT_FALSE(emissor->podeFechar());
}

TEST_F(EnvioNfe, APrintedDocumentWithoutMailCompletesAndOneWithMailWaitsForIt)
{
    documento(1, 201);
    emissor->ativa();
    ASSERT_TRUE(ciclo([&] { return emissor->timerFecha; }));
    EXPECT_EQ(status(201), 4);
    EXPECT_EQ(emissor->lblConcluido, "Nota fiscal eletrônica enviada com sucesso");
    EXPECT_EQ(emissor->intervaloFecha, 2000);
    emissor->TimerFechaTimer();
    EXPECT_TRUE(fechou);

    // With an address: printed is not done; the e-mail reply (state 5) is.
    registro.OpenFile();
    documento(1, 202, 55, QStringLiteral("cliente@loja.com"));
    roteiro(QStringLiteral("atraso.email"), QStringLiteral("800"));
    fechou = false;
    relogio.m_agora = relogio.m_agora.addSecs(60); // the next showing of the window: a stamp of its own
    emissor->ativa();
    ASSERT_TRUE(ciclo([&] { return status(202) == 4; }));
    EXPECT_FALSE(emissor->timerFecha);
    ASSERT_TRUE(ciclo([&] { return emissor->timerFecha; }));
    EXPECT_EQ(status(202), 5);
    EXPECT_EQ(linha(202).value(QStringLiteral("EMAIL_ENVIO")).toString(), "cliente@loja.com");
    EXPECT_TRUE(recebido(QStringLiteral("email") + nomeArquivo(QString(), 202)).contains(QStringLiteral("cliente@loja.com")));
}

TEST_F(EnvioNfe, KnownDocumentsArePrintedRefusedOrWrittenAgain)
{
    linhaEm(301, 55, 4, kChaveNfe);
    linhaEm(302, 55, 7);
    linhaEm(303, 55, 1, QString(), 12345678);
    linhaEm(304, 55, 6, kChaveFilial2);
    documento(1, 301);
    documento(2, 302);
    documento(3, 303);
    documento(4, 304);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Esta nota fiscal foi inutilizada")).expect(QStringLiteral("no dia 01/12/2026")).accept();
    dialogs.expect(QStringLiteral("Nota fiscal 304 cancelada")).accept();
    emissor->ativa();
    EXPECT_EQ(status(301), 3); // printed again, not sent
    EXPECT_TRUE(esperaRecebido(QStringLiteral("danfe") + nomeArquivo(QString(), 301)));
    EXPECT_FALSE(recebidos().contains(QStringLiteral("nota") + nomeArquivo(QString(), 301)));
    EXPECT_EQ(status(302), 7);
    EXPECT_EQ(status(304), 6); // a cancelled one is never printed as authorised
    EXPECT_FALSE(recebidos().contains(QStringLiteral("danfe") + nomeArquivo(QString(), 304)));
    // Written again with its random code; the row says so.
    EXPECT_EQ(linha(303).value(QStringLiteral("DES_STATUS_NFE")).toString(), "REENVIADA");
    ASSERT_TRUE(esperaRecebido(QStringLiteral("nota") + nomeArquivo(QString(), 303)));
    EXPECT_TRUE(recebido(QStringLiteral("nota") + nomeArquivo(QString(), 303)).contains(QStringLiteral("    cnf             = 12345678\r\n")));
    ASSERT_TRUE(ciclo([&] { return status(303) >= 2; }));
    EXPECT_EQ(linha(303).value(QStringLiteral("CHAVE_NFE")).toString().mid(35, 8), "12345678");
}

TEST_F(EnvioNfe, TheChecksStopTheSendBeforeAnyFile)
{
    struct Caso {
        const char* nome;
        std::function<void(vk::db::MemTable&, vk::db::MemTable&)> muda;
        const char* mensagem; // empty: passes
    };
    const Caso casos[] = {
        {"foreign recipient", [](vk::db::MemTable& n, vk::db::MemTable&) {
             n.FieldByName(QStringLiteral("cod_pais")).setValue(2496);
             for (const char* c : {"cnpj_not", "IE_not", "mun_not", "uf_not"}) n.FieldByName(QLatin1String(c)).setValue(QString());
         }, ""},
        {"no city", [](vk::db::MemTable& n, vk::db::MemTable&) { n.FieldByName(QStringLiteral("mun_not")).setValue(QString()); }, "Cidade / "},
        {"unknown city", [](vk::db::MemTable& n, vk::db::MemTable&) { n.FieldByName(QStringLiteral("mun_not")).setValue(QStringLiteral("XYZLANDIA")); },
         "Cidade XYZLANDIA do Estado RS não foi Localizada na tabela do IBGE /"},
        {"state", [](vk::db::MemTable& n, vk::db::MemTable&) { n.FieldByName(QStringLiteral("uf_not")).setValue(QStringLiteral("XX")); }, "Estado XX e Invalido / "},
        {"registration", [](vk::db::MemTable& n, vk::db::MemTable&) { n.FieldByName(QStringLiteral("IE_not")).setValue(QStringLiteral("ISENT")); }, "IE / "},
        {"item NCM 99", [](vk::db::MemTable&, vk::db::MemTable& i) { i.FieldByName(QStringLiteral("cod_ncm")).setValue(QStringLiteral("0099")); },
         "NCM : 0099 = PARAFUSO Inconsistente  / "},
        {"empty NCM", [](vk::db::MemTable&, vk::db::MemTable& i) { i.FieldByName(QStringLiteral("cod_ncm")).setValue(QString()); }, ""},
    };
    for (const Caso& c : casos) {
        registro.OpenFile();
        documento(1, 401);
        registro.novoItem(1);
        registro.tblItens.FieldByName(QStringLiteral("nom_pro")).setValue(QStringLiteral("PARAFUSO"));
        registro.tblItens.FieldByName(QStringLiteral("cod_ncm")).setValue(QStringLiteral("73181500"));
        registro.tblNotas.Edit();
        c.muda(registro.tblNotas, registro.tblItens);
        registro.tblNotas.Post();
        registro.postaItem();
        emissor->memoerro.clear();
        emissor->painelVisivel = false;
        EXPECT_EQ(emissor->ValidarNotas(), !*c.mensagem) << c.nome;
        EXPECT_EQ(emissor->memoerro.contains(QString::fromUtf8(c.mensagem)), true) << c.nome << ": " << emissor->memoerro.toStdString();
        EXPECT_EQ(emissor->painelVisivel, *c.mensagem != 0) << c.nome;
    }
    // The failed send wrote nothing.
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).entryList(QDir::Files).isEmpty());
}

TEST_F(EnvioNfe, TheNfceOfASaleIsAnsweredOneZeroOrTwo)
{
    // Authorised.
    documento(1, 500, 65);
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);
    EXPECT_EQ(status(500, 65), 2);
    EXPECT_TRUE(recebidos().contains(QStringLiteral("status") + nomeArquivo(QString(), 500)));
    EXPECT_TRUE(recebidos().contains(QStringLiteral("nfce") + nomeArquivo(QString(), 500)));
    // Known and authorised: answered at once (mailed when it has addresses).
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);

    ScriptedDialogs dialogs;
    // Rejected.
    registro.OpenFile();
    documento(1, 501, 65);
    roteiro(QStringLiteral("resultado.nfce.501"), QStringLiteral("778"));
    roteiro(QStringLiteral("mensagem.nfce.501"), QStringLiteral("Informado NCM inexistente"));
    dialogs.expect(QStringLiteral("Informado NCM inexistente")).click(QStringLiteral("OK"));
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 0);
    EXPECT_EQ(status(501, 65), 1);
    // Garbage: a result that is no code and a message of control bytes, or none at all. The
    // cashier still reads why, never an empty box.
    for (const auto& [n, mensagem] : {std::pair{505, QStringLiteral("\x01\x02\x7f")}, std::pair{506, QString()}}) {
        registro.OpenFile();
        documento(1, n, 65);
        roteiro(QStringLiteral("resultado.nfce.%1").arg(n), QStringLiteral("#@!"));
        roteiro(QStringLiteral("mensagem.nfce.%1").arg(n), mensagem);
        dialogs.expect(QStringLiteral("A NFC-e %1 não foi autorizada e o emissor não informou o motivo.").arg(n)).click(QStringLiteral("OK"));
        EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 0) << n;
        EXPECT_EQ(dialogs.pending(), 0) << n;
        EXPECT_EQ(status(n, 65), 1) << n;
    }

    // A CFOP of another state is refused before anything is written.
    registro.OpenFile();
    documento(1, 502, 65);
    registro.tblNotas.Edit();
    registro.tblNotas.FieldByName(QStringLiteral("cfop_not")).setValue(QStringLiteral("6102"));
    registro.tblNotas.Post();
    dialogs.expect(QStringLiteral("CFOP 6102 Invalido p/ NFC-E")).accept();
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 0);
    EXPECT_TRUE(linha(502, 65).isEmpty());

    // Voided, cancelled: never 1.
    linhaEm(503, 65, 7);
    linhaEm(504, 65, 6);
    for (int n : {503, 504}) {
        registro.OpenFile();
        documento(1, n, 65);
        dialogs.expect(n == 503 ? QStringLiteral("Esta NFC-E foi inutilizada") : QStringLiteral("NFC-E 504 cancelada")).accept();
        EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 0) << n;
    }
    // An empty record.
    registro.OpenFile();
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 0);
}

TEST_F(EnvioNfe, ASilentEmitterGivesTwoAndARestartAndTheReplyOnTheLastPollIsTaken)
{
    ScriptedDialogs dialogs;
    roteiro(QStringLiteral("silencio.status"), QStringLiteral("1"));
    documento(1, 600, 65);
    dialogs.expect(QStringLiteral("Emissor da NFC-e não esta respondendo.")).expect(QStringLiteral("reiniciado automaticamente")).accept();
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 2);
    EXPECT_TRUE(esperaRecebido(QStringLiteral("restart") + nomeArquivo(QString(), 600)));
    EXPECT_TRUE(linha(600, 65).isEmpty()); // nothing was sent

    // The status answers, the document does not: 601 polls, then 2 and a restart.
    QFile::remove(roteiroPath);
    roteiro(QStringLiteral("silencio.nfce"), QStringLiteral("1"));
    int handOvers = 0, polls = 0;
    relogio.aoEsperar = [&](int, int ms) {
        if (ms == 250) ++handOvers;
        else if (ms == 100 && handOvers >= 2) ++polls;
    };
    dialogs.expect(QStringLiteral("Tempo de espera da NFCE esgotado.")).accept();
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 2);
    EXPECT_EQ(polls, 600); // 601 polls, 600 waits between them
    EXPECT_EQ(status(600, 65), 1);

    // Again, with the reply arriving just before the 601st poll: taken.
    handOvers = polls = 0;
    relogio.aoEsperar = [&](int, int ms) {
        if (ms == 250) ++handOvers;
        else if (ms == 100 && handOvers >= 2 && ++polls == 600)
            resposta(QStringLiteral("resp-nota") + nomeArquivo(QString(), 600), QStringLiteral("RESULTADO=100\r\nMENSAGEM=Autorizado\r\n"));
    };
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);
    EXPECT_EQ(status(600, 65), 2);
    EXPECT_EQ(linha(600, 65).value(QStringLiteral("DES_STATUS_NFE")).toString(), "CONFIRMADA");
}

} // namespace

TEST_F(EnvioNfe, TheProgramsTextWriterWritesTheNfceTheEmitterAuthorises)
{
    // The sends reach the document text writer the program installs, not the tests' own.
    vk::nfe::instalaEscritorTextoDocumento(*nfe, ibge);
    struct Remove {
        ~Remove() { vk::nfe::removeEscritorTextoDocumento(); }
    } remove;
    emissor->escritorDocumento = nullptr;
    config(QStringLiteral("COD_MUN_EMI"), 4314902);
    config(QStringLiteral("COD_REG_TRIB"), 3);
    documento(1, 610, 65);
    registro.tblNotas.Edit();
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"nat_not", "VENDA"}, {"Dat_emi_not", "14/12/2026"}, {"finalidade_nfe", 1}, {"vlr_tot_pro_not", "12.50"},
             {"vlr_total_not", "12.50"}})
        registro.tblNotas.FieldByName(QLatin1String(campo)).setValue(valor);
    registro.tblNotas.Post();
    registro.novoItem(1);
    for (const auto& [campo, valor] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"cod_pro", "7"}, {"nom_pro", "Pão francês"}, {"cod_ncm", "19059090"}, {"cfop_item", "5102"}, {"un_pro", "KG"},
             {"qtd_pro", "2.5"}, {"vlr_uni_pro", "5.00"}, {"sub_tot_pro", "12.50"}, {"st_pro", "040"}, {"nro_item", 1},
             {"cod_mer", 7}})
        registro.tblItens.FieldByName(QLatin1String(campo)).setValue(QString::fromUtf8(valor.toString().toUtf8()));
    registro.postaItem();

    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);
    EXPECT_EQ(status(610, 65), 2);
    const QString texto = recebido(QStringLiteral("nfce") + nomeArquivo(QString(), 610));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("[ide]\r\n"))) << texto.left(80).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("    nnf             = 610\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("    xprod           = PAo francEs\r\n"))); // cleaned as the file wants
    // The random code written is the one kept for a resend.
    const QRegularExpressionMatch cnf = QRegularExpression(QStringLiteral("cnf += (\\d+)")).match(texto);
    ASSERT_TRUE(cnf.hasMatch());
    EXPECT_EQ(linha(610, 65).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), cnf.captured(1).toInt());
}
