// The NF-e events besides cancellation: the correction letter (its command, the wait for the
// authority's acceptance and its print) and the recipient's manifest of a supplier's NF-e.
#include "EmissorNfe.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <data/VezGerador.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>


namespace vk::nfe {

namespace {

const QString kManifesto = QStringLiteral("MANIFESTA DESTINATARIO");

} // namespace

int EmissorNfe::proximoId(const QString& tabela, const QString& coluna)
{
    // Only the program's two event tables are numbered here.
    if (tabela.compare(QLatin1String("CARTA_CORRECAO"), Qt::CaseInsensitive) != 0 &&
        tabela.compare(QLatin1String("EVENTOS_NFE"), Qt::CaseInsensitive) != 0)
        throw vk::db::DbError(QStringLiteral("tabela sem numeração de eventos: ") + tabela);
    m_nfe.dtmConectBanco(true);
    {
        vk::db::Query conta(m_nfe.dtbNFE, &m_nfe.ibtNFE);
        conta.setSql(QStringLiteral("SELECT COUNT(*) FROM GERADOR"));
        conta.Open();
        if (conta.Fields(0).AsInteger() == 0) {
            conta.Close();
            vk::db::Query novo(m_nfe.dtbNFE, &m_nfe.ibtNFE);
            novo.setSql(QStringLiteral("INSERT INTO GERADOR (CODIGO) VALUES (0)"));
            novo.ExecSQL();
            // The first row is kept at once (two workstations wait on it): inside the caller's
            // operation it is part of it.
            Operacao op(Contexto::daNfe(m_nfe));
            op.nfe();
            op.commit().exige();
        }
    }
    // The GERADOR row stays locked by this transaction until its commit: a second workstation
    // waits here and then reads the id this one wrote.
    aguardaVezGerador(m_nfe.dtbNFE, m_nfe.ibtNFE);
    vk::db::Query q(m_nfe.dtbNFE, &m_nfe.ibtNFE);
    q.setSql(QStringLiteral("SELECT MAX(") + RecordApi::checkName(coluna) + QStringLiteral(") FROM ") + RecordApi::checkName(tabela));
    q.Open();
    return (q.Eof() ? 0 : q.Fields(0).AsInteger()) + 1;
}

bool EmissorNfe::CartaCorrecaoNFE(const QString& modo, const QString& chave, int id, int serie, int numero)
{
    if (modo.toUpper() == QLatin1String("COLETAR_RETORNO")) {
        const int r = esperaResposta(QStringLiteral("carta"), 55, serie, numero, 400, 250);
        cartaSemResposta = r == 0;
        return avisaResposta(r);
    }
    cartaSemResposta = false;
    emitente.ajustaPelaChave(m_nfe, chave);
    vk::db::Query q(m_nfe.dtbNFE, &m_nfe.ibtNFE);
    q.setSql(QStringLiteral("SELECT * FROM CARTA_CORRECAO C, CARTA_ITENS I WHERE C.ID_CARTA = I.ID_CARTA AND C.ID_CARTA = :id "
                            "AND C.NRO_NOTA = :n AND C.CHAVE_NFE = :k ORDER BY I.ORDEM"));
    q.setParams({{QStringLiteral("id"), id}, {QStringLiteral("n"), numero}, {QStringLiteral("k"), chave}});
    q.Open();
    Nome_dos_arquivos(QStringLiteral("Carta"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    a.linha(QStringLiteral("chavenfe"), chave);
    for (; !q.Eof(); q.Next()) {
        a.texto(QStringLiteral("[campo]"));
        a.linha(5, QStringLiteral("nomecampo"), q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString());
        a.linha(5, QStringLiteral("nomepaicampo"), q.FieldByName(QStringLiteral("CAMPO_PAI")).AsString());
        const QString memo = q.FieldByName(QStringLiteral("TEXTO_CARTA")).AsString();
        // ArquivoComando puts a blank where the memo had a line break.
        a.linha(5, QStringLiteral("valornovo"), memo.isEmpty() ? q.FieldByName(QStringLiteral("VALOR_CAMPO")).AsString() : memo);
        a.linha(5, QStringLiteral("ordem"), q.FieldByName(QStringLiteral("ORDEM")).AsString());
    }
    q.Close();
    if (!entregaOuAvisa(a)) return false;
    if (!CartaCorrecaoNFE(QStringLiteral("COLETAR_RETORNO"), chave, id, serie, numero)) return false;
    // The reply's state written while collecting it is kept before the letter is printed.
    if (!gravaEstado([](TdtmNFE&) {})) return false;
    EnviarPrintCCe(chave, numero, serie);
    return true;
}

bool EmissorNfe::Manifesto_destinatario(const QString& modo, const QString& chave, const QString& justificativa,
                                        const QString& evento)
{
    const QString digito = evento.left(1);
    const int numero = chave.mid(25, 9).toInt();
    const int serie = chave.mid(22, 3).toInt();
    if (modo.toUpper() == QLatin1String("COLETAR_RETORNO")) {
        return avisaResposta(esperaResposta(QStringLiteral("Evento"), 55, serie, numero, 400, 250));
    }
    if (chave.size() != 44) {
        vk::ui::ShowMessage(QStringLiteral("Chave da NFE não informada ou não localizada no arquivo de Danfes."));
        return false;
    }
    const QString cnpjAtual = m_nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString();
    AjustaCnpj_do_Emitente(cnpjAtual, QStringLiteral("55"));
    Nome_dos_arquivos(QStringLiteral("Evento"), QStringLiteral("-fil"), numero, serie);
    ArquivoComando a;
    if (TipoEmissor != QLatin1String("ALFASIG")) {
        a.linha(QStringLiteral("qual_evento"), QStringLiteral("manifesto"));
        a.linha(QStringLiteral("chave"), chave);
        a.linha(QStringLiteral("evento"), digito);
        a.linha(QStringLiteral("justificativa"), justificativa);
    } else {
        a.linha(QStringLiteral("chavenfe"), chave);
        static const QHash<QString, QString> codigos{{QStringLiteral("1"), QStringLiteral("210210")},
                                                     {QStringLiteral("2"), QStringLiteral("210200")},
                                                     {QStringLiteral("3"), QStringLiteral("210220")},
                                                     {QStringLiteral("4"), QStringLiteral("210240")}};
        if (codigos.contains(digito)) a.linha(QStringLiteral("tipo"), codigos.value(digito));
        if (digito == QLatin1String("4")) a.linha(QStringLiteral("justificativa"), justificativa);
    }
    if (!entregaOuAvisa(a)) return false;
    AjustaCnpj_do_Emitente(cnpjAtual, QStringLiteral("55"));
    int id = 0;
    try {
        Operacao op(Contexto::daNfe(m_nfe));
        id = proximoId(QStringLiteral("EVENTOS_NFE"), QStringLiteral("ID_EVENTO"));
        op.nfe().INSERTFILE(QStringLiteral("EVENTOS_NFE"),
                         {QStringLiteral("ID_EVENTO"), QString::number(id), QStringLiteral("NRO_NOTA"), QString::number(numero),
                          QStringLiteral("SERIE_NOTA"), QString::number(serie), QStringLiteral("DATA_EVENTO"),
                          m_relogio.agora().date().toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("NOME_EVENTO"), kManifesto,
                          QStringLiteral("CHAVE_NFE"), chave, QStringLiteral("COD_RESP"), QStringLiteral("0")});
        const vk::Gravacao g = op.commit();
        if (!g) {
            vk::ui::ShowMessage(g.motivo());
            return false;
        }
    } catch (const vk::db::DbError& e) {
        m_nfe.dtmNFERollback();
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
    const bool ok = Manifesto_destinatario(QStringLiteral("COLETAR_RETORNO"), chave, justificativa, evento);
    QVariantMap p{{QStringLiteral("k"), chave}, {QStringLiteral("id"), id}, {QStringLiteral("e"), kManifesto},
                  {QStringLiteral("c"), resposta.resultado}};
    if (ok) p.insert(QStringLiteral("prot"), resposta.protocolo.left(30));
    // The manifest is done only once its answer is kept.
    return gravaEstado([&](TdtmNFE& nfe) {
               nfe.UPDATEFILE(QStringLiteral("EVENTOS_NFE"),
                              ok ? QStringLiteral("COD_RESP = :c, NPROTOCOLO = :prot") : QStringLiteral("COD_RESP = :c"),
                              QStringLiteral("CHAVE_NFE = :k AND ID_EVENTO = :id AND NOME_EVENTO = :e"), p);
           }) &&
           ok;
}

} // namespace vk::nfe
