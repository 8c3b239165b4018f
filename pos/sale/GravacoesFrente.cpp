#include "GravacoesFrente.h"

#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>
#include <data/TransacaoCurta.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::frente {

void GravaItemPacote(vk::db::Database& db, const ItemPacoteGravar& i)
{
    vk::pacote::Item item;
    item.numero = i.item;
    item.produto = i.produto;
    item.apelido = i.apelido;
    item.grade = i.grade;
    item.idGrade = i.idGrade;
    item.unitario = i.unitario;
    item.subtotal = i.subtotal;
    item.quantidade = i.quantidade;
    item.complemento = i.complemento;
    item.aliquota = i.aliquota;
    item.tabela = i.tabela;
    vk::pacote::gravaItem(db, i.pacote, i.cliente, i.vendedor, i.data, item);
}

void GravaCabecalhoPacote(vk::db::Database& db, const PacoteGravar& p)
{
    // A pre-sale is a package of the order kind without print flag, payment or adjustments.
    vk::pacote::Cabecalho c;
    c.numero = p.pacote;
    c.data = p.data;
    c.empresa = p.empresa;
    c.cliente = p.cliente;
    c.vendedor = p.vendedor;
    c.produtos = c.subtotal = p.total;
    c.flag.clear();
    c.nome = p.nome;
    c.endereco = p.endereco;
    c.cidade = p.cidade;
    c.fone = p.fone;
    c.cpf = p.cpf;
    c.operador = p.operador;
    c.tabela = p.tabela;
    vk::pacote::gravaCabecalho(db, c);
}

vk::Gravacao GravaTermosParcelas(TdtmAplicativo& api, const QString& chave, int vezes, int periodo, const vk::Decimal& taxa)
{
    const auto grava = [&] {
        api.UPDATEFILE(QStringLiteral("CONFIG"), QStringLiteral("NRO_PARCELAS = :n, PERIODO_MEDIO = :p, TAXA_JD = :t"), QStringLiteral("NRO_HD = :k"),
                       {{QStringLiteral("n"), vezes}, {QStringLiteral("p"), periodo}, {QStringLiteral("t"), taxa}, {QStringLiteral("k"), chave}});
    };
    // Inside an open operation the terms go with its work (the module's own commit is refused
    // there); alone they are kept at once.
    if (Operacao::segura(api)) {
        grava();
        return vk::Gravacao();
    }
    const TransacaoCurta curta(api, "termos de parcelamento da estacao");
    grava();
    return api.dtmCommit();
}

} // namespace vk::frente
