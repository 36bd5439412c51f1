-- Rows numbered by another program: the largest id there can be, and ids that are text.
insert into Shortcuts values(0, 'zero', '', 'first');
insert into Shortcuts values(9223372036854775807, 'max', '', 'largest id');
insert into Env values('abc', 'text id', '');
insert into Env values(1, 'one', '');
insert into EnvApps values(9223372036854775807, 1, 'max', '', '/bin/true');
insert into SourceLib values('abc', 'C', 'text id', '', '/src/a.c', '', 'a.c');
insert into SourceLib values(0, 'C', 'zero', '', '/src/b.c', '', 'b.c');
insert into SourceLib values(1, 'C', 'one', '', '/src/c.c', '', 'c.c');
insert into SourceLib values(9223372036854775807, 'C', 'max', '', '/src/d.c', '', 'd.c');
