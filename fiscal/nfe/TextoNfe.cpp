#include "TextoNfe.h"

#include "EscritaNota.h"
#include "RegistroDocumento.h"
#include "RelogioNfe.h"
#include "TrocaEmissor.h"

#include <core/negocio/TabelasIbge.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>


namespace vk::nfe {

namespace {

// The rows of a record table whose `nota` passes the test, read without moving its cursor.
std::vector<LinhaRegistro> linhas(const vk::db::MemTable& t, const std::function<bool(int)>& daNota)
{
    auto colunas = std::make_shared<ColunasRegistro>();
    for (int c = 0; c < t.FieldCount(); ++c) colunas->porNome.insert(t.fieldDef(c).name.toLower(), c);
    std::vector<LinhaRegistro> r;
    if (!t.Active()) return r;
    const int colNota = t.fieldIndex(QStringLiteral("nota"));
    for (int row = 0; row < t.rowCount(); ++row) {
        if (!daNota(t.valueAt(row, colNota).toInt())) continue;
        r.emplace_back(colunas, t.rowValues(row));
    }
    return r;
}

} // namespace

int ColunasRegistro::coluna(const char* campo) const
{
    auto it = porTexto.constFind(campo);
    if (it != porTexto.constEnd()) return *it;
    const int c = porNome.value(QString::fromLatin1(campo).toLower(), -1);
    porTexto.insert(campo, c);
    return c;
}

const QVariant& LinhaRegistro::valor(const char* campo) const
{
    static const QVariant nulo;
    if (!m_colunas || !m_valores) return nulo;
    const int c = m_colunas->coluna(campo);
    Q_ASSERT_X(c >= 0, "LinhaRegistro", campo);
    return c < 0 ? nulo : (*m_valores)[size_t(c)];
}

vk::Decimal LinhaRegistro::d(const char* campo) const
{
    const QVariant& v = valor(campo);
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) return {};
    // The record's number fields hold exact amounts; anything else is read as a number was.
    if (vk::isDecimal(v)) return v.value<vk::Decimal>();
    return vk::Decimal::fromDouble(v.toDouble());
}

QString ErroTextoNota::texto() const
{
    return QStringLiteral("Campo %1 da nota %2: %3").arg(campo, numero, motivo);
}

Relogio relogioDoSistema()
{
    return [] { return QDateTime::currentDateTime(); };
}

EscritorTextoNfe::EscritorTextoNfe(TdtmNFE& nfe, TabelasIbge& ibge, Relogio relogio)
    : m_nfe(nfe), m_ibge(ibge), m_relogio(std::move(relogio))
{
    const ExclusaoRotulos e = ExclusaoRotulos::carrega(PastaDoPrograma() + QStringLiteral("Exclui_rotulo_NFE.txt"));
    m_exclusaoAtiva = e.ativa;
    m_excluiRotulo = e.linhas;
}

TextoNota EscritorTextoNfe::escreve(const RegistroDocumento& registro, int nota, const QVariantMap& configuracao,
                                    const OpcoesTexto& opcoes) const
{
    TextoNota r;
    EscritaNota::Entrada e;
    const auto desta = [nota](int chave) { return chave == nota; };
    auto notas = linhas(registro.tblNotas, desta);
    if (notas.empty()) {
        r.erro = ErroTextoNota{QString::number(nota), QStringLiteral("nota"), QStringLiteral("documento não está no registro")};
        return r;
    }
    e.nota = notas.front();
    e.itens = linhas(registro.tblItens, desta);
    // The observations of the document and those of its items (key × 10000 or × 1000 + item).
    e.obsCorpo = linhas(registro.tblObsCorpo, [nota](int chave) {
        return chave == nota || chave / 10000 == nota || chave / 1000 == nota;
    });
    e.volumes = linhas(registro.tblVolumes, desta);
    e.lotes = linhas(registro.tblLotesMed, desta);
    e.pagamentos = linhas(registro.tblPagamentos, desta);
    e.faturas = linhas(registro.tblFatura, desta);
    for (auto it = configuracao.begin(); it != configuracao.end(); ++it)
        e.config.insert(it.key().toUpper(), it.value().isNull() ? QString() : it.value().toString());
    e.somaDespesasNoIcms = registro.SomaDespesasNoIcms;

    ExclusaoRotulos exclusao{m_exclusaoAtiva, m_excluiRotulo};
    EscritaNota escrita(std::move(e), opcoes, m_relogio(), m_nfe, m_ibge, exclusao);
    escrita.recebeEspacoItens(std::move(m_espacoItens));
    try {
        escrita.escreve();
        // The line that holds what Windows-1252 cannot carry names the key.
        if (escrita.foraDoCodigo()) throw *escrita.foraDoCodigo();
        r.bytes = escrita.bytesDoArquivo();
        r.codigoAleatorio = escrita.codigoAleatorio();
        r.notaTributos = escrita.notaTributos();
    } catch (const ErroCampo& x) {
        r.erro = ErroTextoNota{escrita.numero(), x.campo, x.motivo};
    } catch (const std::exception& x) {
        r.erro = ErroTextoNota{escrita.numero(), QString(), QString::fromUtf8(x.what())};
    }
    m_espacoItens = escrita.devolveEspacoItens();
    return r;
}

void instalaEscritorTextoDocumento(TdtmNFE& nfe, TabelasIbge& ibge)
{
    // The clock is the send's own, so a resend and its reply agree on the time; the exclusion
    // list is read once, when the writer is made.
    auto escritor = std::make_shared<EscritorTextoNfe>(nfe, ibge);
    escritorTextoDocumento() = [escritor](const PedidoTextoDocumento& pedido) {
        TextoDocumento r;
        const vk::db::MemTable& notas = pedido.registro.tblNotas;
        if (!notas.Active() || notas.RecordCount() == 0) {
            r.erro = QStringLiteral("Nenhuma nota fiscal no registro");
            return r;
        }
        const int nota = notas.valueAt(notas.currentRow(), notas.fieldIndex(QStringLiteral("nota"))).toInt();
        OpcoesTexto opcoes;
        opcoes.codigoAleatorio = pedido.nroAleatorio;
        opcoes.tribItemNoTexto = pedido.textoTributos;
        opcoes.ciclo = pedido.exporta ? CicloEnvio::NFe : CicloEnvio::NFCe;
        RelogioNfe& relogio = pedido.relogio;
        escritor->defineRelogio([&relogio] { return relogio.agora(); });
        const TextoNota t = escritor->escreve(pedido.registro, nota, pedido.configuracao, opcoes);
        escritor->defineRelogio(relogioDoSistema());
        if (!t.ok()) {
            r.erro = t.erro->texto();
            return r;
        }
        r.bytes = t.bytes;
        r.nroAleatorio = t.codigoAleatorio;
        r.mensagemTributos = t.notaTributos;
        return r;
    };
}

void removeEscritorTextoDocumento()
{
    escritorTextoDocumento() = nullptr;
}

} // namespace vk::nfe
