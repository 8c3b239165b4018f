// Correction letters and the recipient's manifest, against the emitter's stand-in: the letter's
// file in the order typed, its storage and print, a refused or unanswered letter, and the
// manifest in both emitter layouts.
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <fiscal/nfe/frmNFECartaCorrecao.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>

#include <QPlainTextEdit>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class CartaCorrecao : public EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        if (HasFatalFailure()) return;
        iniciaEmissor();
    }
    // Types a new value (or a memo) with its order on the catalogue row of group and field.
    void corrige(TfrmNFECartaCorrecao& f, const QString& grupo, const QString& campo, const QString& valor, int ordem,
                 const QString& memo = QString())
    {
        vk::db::MemTable& t = f.tblRotulos;
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName(QStringLiteral("Rot_pai")).AsString() != grupo || t.FieldByName(QStringLiteral("Rotulo")).AsString() != campo)
                continue;
            t.Edit();
            t.FieldByName(QStringLiteral("ValorNew")).setValue(valor);
            t.FieldByName(QStringLiteral("Ordem")).setValue(ordem);
            t.FieldByName(QStringLiteral("Texto_carta")).setValue(memo);
            t.Post();
            return;
        }
        ADD_FAILURE() << "no field " << campo.toStdString();
    }
    std::unique_ptr<TfrmNFECartaCorrecao> carta()
    {
        auto f = std::make_unique<TfrmNFECartaCorrecao>(*nfe, *emissor);
        f->NroNota = 1234;
        f->SerieNota = 1;
        f->ChaveNfe = kChaveNfe;
        return f;
    }
    QStringList cartas() { return linhasEm(*nfe, QStringLiteral("SELECT ID_CARTA, COD_RESP FROM CARTA_CORRECAO ORDER BY ID_CARTA")); }
};

TEST_F(CartaCorrecao, TheLetterGoesInTheOrderTypedAndIsPrintedOnceAccepted)
{
    auto f = carta();
    corrige(*f, QStringLiteral("prod"), QStringLiteral("xProd"), QStringLiteral("PARAFUSO SEXTAVADO"), 2);
    corrige(*f, QStringLiteral("infAdic"), QStringLiteral("infCpl"), QString(), 1, QStringLiteral("Entrega no deposito\r\nportao 2"));
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();         // the letter accepted (135)
    dialogs.expect(QStringLiteral("Resultado = 100")).accept();               // its print
    f->btnConsultaNFEClick();
    const QString nome = QStringLiteral("carta001001234#") + kCnpj + QStringLiteral(".txt");
    EXPECT_EQ(recebido(nome).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("chavenfe        = ") + kChaveNfe, QStringLiteral("[campo]"),
                           QStringLiteral("     nomecampo       = infCpl"), QStringLiteral("     nomepaicampo    = infAdic"),
                           QStringLiteral("     valornovo       = Entrega no deposito portao 2"), QStringLiteral("     ordem           = 1"),
                           QStringLiteral("[campo]"), QStringLiteral("     nomecampo       = xProd"),
                           QStringLiteral("     nomepaicampo    = prod"), QStringLiteral("     valornovo       = PARAFUSO SEXTAVADO"),
                           QStringLiteral("     ordem           = 2")}));
    EXPECT_EQ(cartas(), QStringList{QStringLiteral("1|135")});
    EXPECT_TRUE(recebidos().contains(QStringLiteral("impcarta001001234#") + kCnpj + QStringLiteral(".txt")));
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(CartaCorrecao, ARefusedLetterLeavesNoTraceAndAnUnansweredOneStays)
{
    ScriptedDialogs dialogs;
    {
        auto f = carta();
        corrige(*f, QStringLiteral("prod"), QStringLiteral("xProd"), QStringLiteral("X"), 0);
        dialogs.expect(QStringLiteral("Ordem do campo ( Descricao do produto ou servico ) não foi informada.")).accept();
        f->btnConsultaNFEClick();
        EXPECT_TRUE(cartas().isEmpty());
    }
    roteiro(QStringLiteral("resultado.carta"), QStringLiteral("573"));
    {
        auto f = carta();
        corrige(*f, QStringLiteral("prod"), QStringLiteral("xProd"), QStringLiteral("X"), 1);
        dialogs.expect(QStringLiteral("Resultado = 573")).accept();
        f->btnConsultaNFEClick();
        EXPECT_TRUE(cartas().isEmpty());
        EXPECT_TRUE(linhasEm(*nfe, QStringLiteral("SELECT ID_CARTA FROM CARTA_ITENS")).isEmpty());
    }
    // Unanswered in time: kept, its acceptance may still come.
    roteiro(QStringLiteral("silencio.carta"), QStringLiteral("1"));
    {
        auto f = carta();
        corrige(*f, QStringLiteral("prod"), QStringLiteral("xProd"), QStringLiteral("Y"), 1);
        dialogs.expect(QStringLiteral("Arquivo de retorno não localizado")).accept();
        f->btnConsultaNFEClick();
        EXPECT_EQ(cartas(), QStringList{QStringLiteral("1|0")});
    }
    // The late acceptance marks it.
    resposta(QStringLiteral("resp-carta001001234#") + kCnpj + QStringLiteral(".txt"), QStringLiteral("RESULTADO=135\r\nMENSAGEM=ok\r\n"));
    EXPECT_EQ(emissor->ColetaRetorno(QStringLiteral("carta"), QString(), 55, 1, 1234, QString()), 2);
    EXPECT_EQ(cartas(), QStringList{QStringLiteral("1|135")});
}

TEST_F(CartaCorrecao, TwoWorkstationsNeverTakeTheSameLetterId)
{
    TdtmNFE outra(*pathIB);
    outra.dtmConectBanco(true);
    vk::nfe::RegistroDocumento registroOutra;
    vk::nfe::EmissorNfe emissorOutra(outra, registroOutra, relogio, &ibge);
    // The first workstation holds the numbering until its letter is committed.
    const int id = emissor->proximoId(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("ID_CARTA"));
    EXPECT_EQ(id, 1);
    EXPECT_THROW(emissorOutra.proximoId(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("ID_CARTA")), vk::db::DbError);
    outra.dtmNFERollback();
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("CARTA_CORRECAO"), {"ID_CARTA", QString::number(id), "NRO_NOTA", "1"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    EXPECT_EQ(emissorOutra.proximoId(QStringLiteral("CARTA_CORRECAO"), QStringLiteral("ID_CARTA")), 2);
    outra.dtmNFERollback();
    EXPECT_THROW(emissor->proximoId(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO")), vk::db::DbError);
}

TEST_F(CartaCorrecao, TheManifestInBothEmitterLayouts)
{
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    EXPECT_TRUE(emissor->Manifesto_destinatario(QStringLiteral("ENVIAR"), kChaveNfe, QStringLiteral("Mercadoria nao recebida"),
                                                QStringLiteral("4 - Operação não Realizada")));
    const QString nome = QStringLiteral("evento001001234#") + kCnpj + QStringLiteral(".txt");
    EXPECT_EQ(recebido(nome).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("qual_evento     = manifesto"), QStringLiteral("chave           = ") + kChaveNfe,
                           QStringLiteral("evento          = 4"), QStringLiteral("justificativa   = Mercadoria nao recebida")}));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT ID_EVENTO, NRO_NOTA, SERIE_NOTA, NOME_EVENTO, COD_RESP, NPROTOCOLO FROM EVENTOS_NFE")),
              QStringList{QStringLiteral("1|1234|1|MANIFESTA DESTINATARIO|135|1352400001234")});

    // The outside fiscal system's layout: the event's code, the justification only for digit 4.
    config(QStringLiteral("TIPO_EMISSOR"), QStringLiteral("alfasig"));
    vk::nfe::EmissorNfe alfasig(*nfe, registro, relogio, &ibge);
    struct Caso {
        const char* evento;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"4", {QStringLiteral("chavenfe        = ") + kChaveNfe, QStringLiteral("tipo            = 210240"),
               QStringLiteral("justificativa   = Mercadoria nao recebida")}},
        {"1", {QStringLiteral("chavenfe        = ") + kChaveNfe, QStringLiteral("tipo            = 210210")}},
    };
    for (const Caso& c : casos) {
        QFile::remove(roteiroPath + QStringLiteral(".log"));
        dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
        EXPECT_TRUE(alfasig.Manifesto_destinatario(QStringLiteral("ENVIAR"), kChaveNfe, QStringLiteral("Mercadoria nao recebida"),
                                                   QString::fromLatin1(c.evento)));
        ASSERT_TRUE(esperaRecebido(nome));
        EXPECT_EQ(recebido(nome).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.linhas) << c.evento;
    }
    // Refused: the row keeps the code; a key that is not whole sends nothing.
    roteiro(QStringLiteral("resultado.evento"), QStringLiteral("596"));
    dialogs.expect(QStringLiteral("Resultado = 596")).accept();
    EXPECT_FALSE(emissor->Manifesto_destinatario(QStringLiteral("ENVIAR"), kChaveNfe, QString(), QStringLiteral("2")));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COD_RESP FROM EVENTOS_NFE WHERE ID_EVENTO = 4")), QStringList{QStringLiteral("596")});
    dialogs.expect(QStringLiteral("Chave da NFE não informada ou não localizada no arquivo de Danfes.")).accept();
    EXPECT_FALSE(emissor->Manifesto_destinatario(QStringLiteral("ENVIAR"), kChaveNfe.left(43), QString(), QStringLiteral("1")));
}

} // namespace
